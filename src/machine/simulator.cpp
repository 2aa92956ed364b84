#include "machine/simulator.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

bool holds(char cond, Counter value) {
    if (cond == '=') return value == 0;
    if (cond == '>') return value != 0;
    return true;  // '*'
}

void apply_action(char action, Counter& counter) {
    switch (action) {
        case '+': ++counter; break;
        case '-': if (counter != 0) --counter; break;
        case '=': break;
        default:
            std::fprintf(stderr, "Bug: Illegal counter action: '%c'\n", action);
            std::exit(1);
    }
}

}  // namespace

const Transition* find_transition(int32_t state, int ch, Counter c1, Counter c2) {
    const Transition* reads_nothing = nullptr;
    for (const Transition* t = transition_table[state]; t != nullptr; t = t->next) {
        if (!holds(t->cond1, c1) || !holds(t->cond2, c2)) continue;
        if (t->symbol == static_cast<unsigned char>(ch)) return t;
        if (t->symbol == 0) reads_nothing = t;
    }
    return reads_nothing;
}

void print_ID(int32_t state, const char* unread, Counter c1, Counter c2) {
    std::printf("%16s, %20s, %3" PRIu64 ", %3" PRIu64 "\n", state_table[state], unread, c1, c2);
}

int simulate(const char* input) {
    int32_t state = start_state;
    Counter c1 = 0;
    Counter c2 = 0;
    const char* unread = input;
    if (verbose_flag) {
        std::printf("           state          unread input   c1   c2\n");
        std::printf("------------------------------------------------\n");
    }
    print_ID(state, unread, c1, c2);
    for (;;) {
        const Transition* t = find_transition(state, static_cast<unsigned char>(*unread), c1, c2);
        if (t == nullptr) return *unread == '\0' && c1 == 0 && c2 == 0;
        state = t->to_state;
        apply_action(t->action1, c1);
        apply_action(t->action2, c2);
        if (t->symbol != 0) ++unread;
        print_ID(state, unread, c1, c2);
    }
}
