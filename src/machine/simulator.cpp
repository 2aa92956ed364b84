#include "machine/simulator.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/escape.h"
#include "machine/stepping.h"
#include "machine/trace_format.h"

using namespace stepping;

const Transition* find_transition(const Machine& machine, int32_t state, int ch, Counter c1, Counter c2) {
    if (const uint32_t* heads = symbol_heads(machine.symbol_index, state)) {
        // By the determinism guarantee at most one record of each chain is
        // enabled: the one that reads ch, else the one that reads nothing.
        const Records& records = machine.records;
        if (ch != 0)
            for (const Transition* t = index_follow(records, heads[ch]); t != nullptr;
                 t = index_follow(records, t->same_symbol_next))
                if (holds(t->cond1, c1) && holds(t->cond2, c2)) return t;
        for (const Transition* t = index_follow(records, heads[0]); t != nullptr;
             t = index_follow(records, t->same_symbol_next))
            if (holds(t->cond1, c1) && holds(t->cond2, c2)) return t;
        return nullptr;
    }
    const Transition* reads_nothing = nullptr;
    for (const Transition* t = machine.transition_table[static_cast<std::size_t>(state)]; t != nullptr; t = t->next) {
        if (!holds(t->cond1, c1) || !holds(t->cond2, c2)) continue;
        if (t->symbol == static_cast<unsigned char>(ch)) return t;
        if (t->symbol == 0) reads_nothing = t;
    }
    return reads_nothing;
}

void print_ID(const Machine& machine, Output& out, int32_t state, std::string_view unread, Counter c1, Counter c2) {
    // A terminal is shown the input escaped when it holds bytes that are not
    // printable; the escaped text is printable.
    if (out.terminal && !printable(unread)) return print_ID(machine, out, state, escape_bytes(unread), c1, c2);
    const std::string_view name = state_name(machine, state);
    const std::size_t limit = trace_line_limit(name.size(), unread.size());
    if (limit <= out.room) {
        char* at = out_reserve(out, limit);
        out_commit(out, format_trace_line(at, name, unread, c1, c2));
        return;
    }
    // A name or input too long for the buffer: print the fields one by one.
    // The counters come from a line with empty fields, behind its 38 blanks
    // and commas.
    constexpr std::size_t empty_fields = 16 + 2 + 20;
    char line[trace_line_limit(0, 0)];
    const char* end = format_trace_line(line, "", "", c1, c2);
    if (name.size() < 16) out_text(out, std::string_view(line, 16 - name.size()));
    out_text(out, name);
    out_text(out, ", ");
    if (unread.size() < 20) out_text(out, std::string_view(line + 18, 20 - unread.size()));
    out_text(out, unread);
    out_text(out, std::string_view(line + empty_fields, static_cast<std::size_t>(end - line) - empty_fields));
}

int simulate(const Machine& machine, const char* input, Output& out, bool verbose) {
    return trace_run(machine, input, out, verbose).accepted;
}

Run run_plainly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    return run_steps(machine, input, max_steps, [](const Configuration&, const Transition*) { return true; });
}
