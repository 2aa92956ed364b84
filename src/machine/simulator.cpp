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

namespace {

// The name and unread-input fields of the lines of one run, each formatted
// once: a run goes round few states, and its input changes only when read.
struct TraceFields {
    struct Name {
        int32_t state = -1;
        char field[name_field_size];
    };
    Name names[64];  // by state number, modulo 64
    const char* unread_data = nullptr;
    std::size_t unread_size = 0;
    char unread_field[unread_field_size];
};

void print_line(const Machine& machine, Output& out, TraceFields& fields, const Configuration& at) {
    // Only fields that fit their columns are kept; a line with a wider one
    // is printed field by field.
    TraceFields::Name& cached = fields.names[static_cast<uint32_t>(at.state) % 64];
    if (cached.state != at.state) {
        const std::string_view name = state_name(machine, at.state);
        if (name.size() > 16) return print_ID(machine, out, at.state, at.unread, at.c1, at.c2);
        cached.state = at.state;
        format_name_field(cached.field, name);
    }
    if (fields.unread_data != at.unread.data() || fields.unread_size != at.unread.size()) {
        if (at.unread.size() > 20 || (out.terminal && !printable(at.unread)))
            return print_ID(machine, out, at.state, at.unread, at.c1, at.c2);
        fields.unread_data = at.unread.data();
        fields.unread_size = at.unread.size();
        format_unread_field(fields.unread_field, at.unread);
    }
    char* line = out_reserve(out, trace_line_limit(16, 20));
    std::memcpy(line, cached.field, name_field_size);
    std::memcpy(line + name_field_size, fields.unread_field, unread_field_size);
    out_commit(out, format_counters(line + name_field_size + unread_field_size, at.c1, at.c2));
}

}  // namespace

Run trace_run(const Machine& machine, std::string_view input, Output& out, bool verbose, uint64_t max_steps) {
    if (verbose) {
        out_text(out, "           state          unread input   c1   c2\n");
        out_text(out, "------------------------------------------------\n");
    }
    TraceFields fields;
    print_line(machine, out, fields, {machine.start_state, input, 0, 0});
    return run_steps(machine, input, max_steps, [&](const Configuration& at, const Transition*) {
        print_line(machine, out, fields, at);
        return true;
    });
}

int simulate(const Machine& machine, const char* input, Output& out, bool verbose) {
    return trace_run(machine, input, out, verbose).accepted;
}

Run run_plainly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    return run_steps(machine, input, max_steps, [](const Configuration&, const Transition*) { return true; });
}
