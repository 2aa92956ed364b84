#include "machine/simulator.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "common/memory.h"
#include "common/output.h"
#include "machine/symbol_index.h"
#include "machine/trace_format.h"

namespace {

bool holds(char cond, Counter value) {
    if (cond == '=') return value == 0;
    if (cond == '>') return value != 0;
    return true;  // '*'
}

[[noreturn]] void illegal_action(char action) {
    std::fprintf(stderr, "Bug: Illegal counter action: '%c'\n", action);
    end_program(1);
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

}  // namespace

const Transition* find_transition(int32_t state, int ch, Counter c1, Counter c2) {
    if (const uint32_t* heads = symbol_heads(state)) {
        // By the determinism guarantee at most one record of each chain is
        // enabled: the one that reads ch, else the one that reads nothing.
        if (ch != 0)
            for (const Transition* t = index_follow(heads[ch]); t != nullptr; t = index_follow(t->same_symbol_next))
                if (holds(t->cond1, c1) && holds(t->cond2, c2)) return t;
        for (const Transition* t = index_follow(heads[0]); t != nullptr; t = index_follow(t->same_symbol_next))
            if (holds(t->cond1, c1) && holds(t->cond2, c2)) return t;
        return nullptr;
    }
    const Transition* reads_nothing = nullptr;
    for (const Transition* t = transition_table[state]; t != nullptr; t = t->next) {
        if (!holds(t->cond1, c1) || !holds(t->cond2, c2)) continue;
        if (t->symbol == static_cast<unsigned char>(ch)) return t;
        if (t->symbol == 0) reads_nothing = t;
    }
    return reads_nothing;
}

namespace {

// Lengths of the state names, measured once at the first trace line.
uint32_t* name_lengths = nullptr;

std::string_view state_name(int32_t state) {
    if (name_lengths == nullptr) {
        name_lengths = static_cast<uint32_t*>(xmalloc(static_cast<std::size_t>(num_states) * sizeof(uint32_t) + 1));
        for (int32_t i = 0; i < num_states; ++i) name_lengths[i] = static_cast<uint32_t>(std::strlen(state_table[i]));
    }
    return {state_table[state], name_lengths[state]};
}

void print_trace(int32_t state, std::string_view unread, Counter c1, Counter c2) {
    const std::string_view name = state_name(state);
    const std::size_t limit = trace_line_limit(name.size(), unread.size());
    if (limit <= output_room) {
        char* at = out_reserve(limit);
        out_commit(format_trace_line(at, name, unread, c1, c2));
        return;
    }
    // A name or input too long for the buffer: print the fields one by one.
    // The counters come from a line with empty fields, behind its 38 blanks
    // and commas.
    constexpr std::size_t empty_fields = 16 + 2 + 20;
    char line[trace_line_limit(0, 0)];
    const char* end = format_trace_line(line, "", "", c1, c2);
    if (name.size() < 16) out_text(std::string_view(line, 16 - name.size()));
    out_text(name);
    out_text(", ");
    if (unread.size() < 20) out_text(std::string_view(line + 18, 20 - unread.size()));
    out_text(unread);
    out_text(std::string_view(line + empty_fields, static_cast<std::size_t>(end - line) - empty_fields));
}

}  // namespace

void print_ID(int32_t state, const char* unread, Counter c1, Counter c2) { print_trace(state, unread, c1, c2); }

namespace {

const Transition* selected(const Configuration& at) {
    const int ch = at.unread.empty() ? 0 : static_cast<unsigned char>(at.unread.front());
    return find_transition(at.state, ch, at.c1, at.c2);
}

void take(Configuration& at, const Transition* t) {
    at.state = t->to_state;
    apply_action(t->action1, at.c1);
    apply_action(t->action2, at.c2);
    if (t->symbol != 0) at.unread.remove_prefix(1);
}

bool accepts(const Configuration& at) { return at.unread.empty() && at.c1 == 0 && at.c2 == 0; }

}  // namespace

int simulate(const char* input) {
    Configuration at{start_state, input, 0, 0};
    if (verbose_flag) {
        out_text("           state          unread input   c1   c2\n");
        out_text("------------------------------------------------\n");
    }
    print_trace(at.state, at.unread, at.c1, at.c2);
    for (const Transition* t; (t = selected(at)) != nullptr;) {
        take(at, t);
        print_trace(at.state, at.unread, at.c1, at.c2);
    }
    return accepts(at);
}

QuietRun run_quietly(std::string_view input, uint64_t max_steps) {
    QuietRun run{{start_state, input, 0, 0}, false, false, 0};
    for (;;) {
        const Transition* t = selected(run.end);
        if (t == nullptr) {
            run.halted = true;
            run.accepted = accepts(run.end);
            return run;
        }
        if (run.steps == max_steps) return run;
        take(run.end, t);
        ++run.steps;
    }
}
