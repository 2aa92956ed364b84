#include "machine/transition_table.h"

#include <cstdio>
#include <cstdlib>

#include "common/memory.h"

int check_cond(int a, int b) { return a == b || a == '*' || b == '*'; }

void check_transition(const Transition* record, const Transition* list) {
    for (const Transition* other = list; other != nullptr; other = other->next) {
        if (other->symbol != record->symbol || !check_cond(record->cond1, other->cond1) ||
            !check_cond(record->cond2, other->cond2))
            continue;
        const char symbol[2] = {static_cast<char>(record->symbol), '\0'};
        std::fputs("Conflicting conditions (semantic error): ", stderr);
        std::fprintf(stderr, "(%d,%s,%c,%c) versus (%d,%s,%c,%c)\n", record->from_state, symbol, record->cond1,
                     record->cond2, other->from_state, symbol, other->cond1, other->cond2);
        std::exit(1);
    }
}

// `transitions` holds the lines newest first and each record goes to the
// front of its list, so every list ends in file order, and a record is
// checked against exactly the later lines of its state.
void build_transition_table() {
    const std::size_t count = static_cast<std::size_t>(num_states);
    transition_table = static_cast<Transition**>(xmalloc(count * sizeof(Transition*) + 1));
    for (std::size_t i = 0; i < count; ++i) transition_table[i] = nullptr;
    while (transitions != nullptr) {
        Transition* record = transitions;
        Transition*& list = transition_table[record->from_state];
        check_transition(record, list);
        transitions = record->next;
        record->next = list;
        list = record;
    }
}

void print_transition_table() {
    std::printf("Transitions:\n");
    for (int32_t i = 0; i < num_states; ++i) {
        std::printf("  %d (%s):\n", i, state_table[i]);
        for (const Transition* t = transition_table[i]; t != nullptr; t = t->next) {
            const char symbol[2] = {static_cast<char>(t->symbol), '\0'};
            std::printf("    (#%d,%1s,%c,%c) -> (#%d,%c,%c)\n", t->from_state, symbol, t->cond1, t->cond2,
                        t->to_state, t->action1, t->action2);
        }
    }
}
