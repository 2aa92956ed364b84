#include "machine/simulator.h"

#include <cstdio>
#include <string>

#include "machine/trace_format.h"

namespace {

bool holds(char cond, Counter value) {
    if (cond == '=') return value == 0;
    if (cond == '>') return value != 0;
    return true;  // '*'
}

// The parser admits no other action, so this ends the program as a bug.
[[noreturn]] void illegal_action(char action) {
    std::string message = "Bug: Illegal counter action: '";
    message += action;
    message += "'\n";
    end_with({message, 1});
}

void apply_action(char action, Counter& counter) {
    switch (action) {
        case '+': ++counter; break;
        case '-':
            if (counter != 0) --counter;
            break;
        case '=': break;
        default: illegal_action(action);
    }
}

const Transition* selected(const Machine& machine, const Configuration& at) {
    const int ch = at.unread.empty() ? 0 : static_cast<unsigned char>(at.unread.front());
    return find_transition(machine, at.state, ch, at.c1, at.c2);
}

void take(Configuration& at, const Transition* t) {
    at.state = t->to_state;
    apply_action(t->action1, at.c1);
    apply_action(t->action2, at.c2);
    if (t->symbol != 0) at.unread.remove_prefix(1);
}

bool accepts(const Configuration& at) { return at.unread.empty() && at.c1 == 0 && at.c2 == 0; }

// The one stepping loop of every run: selects and takes transitions until
// none is enabled or `max_steps` have been taken, calling `after_step` with
// each new configuration.
template <typename AfterStep>
Run run_steps(const Machine& machine, std::string_view input, uint64_t max_steps, AfterStep after_step) {
    Run run{{machine.start_state, input, 0, 0}, false, false, 0};
    for (;;) {
        const Transition* t = selected(machine, run.end);
        if (t == nullptr) {
            run.halted = true;
            run.accepted = accepts(run.end);
            return run;
        }
        if (run.steps == max_steps) return run;
        take(run.end, t);
        ++run.steps;
        after_step(run.end);
    }
}

}  // namespace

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

Run trace_run(const Machine& machine, std::string_view input, Output& out, bool verbose, uint64_t max_steps) {
    if (verbose) {
        out_text(out, "           state          unread input   c1   c2\n");
        out_text(out, "------------------------------------------------\n");
    }
    print_ID(machine, out, machine.start_state, input, 0, 0);
    return run_steps(machine, input, max_steps,
                     [&](const Configuration& at) { print_ID(machine, out, at.state, at.unread, at.c1, at.c2); });
}

int simulate(const Machine& machine, const char* input, Output& out, bool verbose) {
    return trace_run(machine, input, out, verbose).accepted;
}

Run run_quietly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    return run_steps(machine, input, max_steps, [](const Configuration&) {});
}
