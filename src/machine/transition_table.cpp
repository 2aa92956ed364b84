#include "machine/transition_table.h"

#include <cstdio>
#include <string_view>

#include "common/memory.h"
#include "common/output.h"
#include "common/records.h"
#include "machine/symbol_index.h"

int check_cond(int a, int b) { return a == b || a == '*' || b == '*'; }

namespace {

bool conflicts(const Transition* a, const Transition* b) {
    return a->symbol == b->symbol && check_cond(a->cond1, b->cond1) && check_cond(a->cond2, b->cond2);
}

[[noreturn]] void report_conflict(const Transition* record, const Transition* other) {
    const char symbol[2] = {static_cast<char>(record->symbol), '\0'};
    std::fputs("Conflicting conditions (semantic error): ", stderr);
    std::fprintf(stderr, "(%d,%s,%c,%c) versus (%d,%s,%c,%c)\n", record->from_state, symbol, record->cond1,
                 record->cond2, other->from_state, symbol, other->cond1, other->cond2);
    end_program(1);
}

// The same check over the records of the list that read the same symbol:
// the others cannot conflict, so the first conflict found is the same.
void check_indexed(const Transition* record, const uint32_t* heads) {
    for (const Transition* other = index_follow(heads[record->symbol]); other != nullptr;
         other = index_follow(other->same_symbol_next))
        if (conflicts(record, other)) report_conflict(record, other);
}

}  // namespace

void check_transition(const Transition* record, const Transition* list) {
    for (const Transition* other = list; other != nullptr; other = other->next)
        if (conflicts(record, other)) report_conflict(record, other);
}

// `transitions` holds the lines newest first and each record goes to the
// front of its list, so every list ends in file order, and a record is
// checked against exactly the later lines of its state.
void build_transition_table() {
    const std::size_t count = static_cast<std::size_t>(num_states);
    transition_table = static_cast<Transition**>(xmalloc(count * sizeof(Transition*) + 1));
    for (std::size_t i = 0; i < count; ++i) transition_table[i] = nullptr;
    index_start();
    uint32_t number = transition_count();  // records come newest first
    while (transitions != nullptr) {
        Transition* record = transitions;
        Transition*& list = transition_table[record->from_state];
        if (const uint32_t* heads = symbol_heads(record->from_state))
            check_indexed(record, heads);
        else
            check_transition(record, list);
        transitions = record->next;
        record->next = list;
        list = record;
        index_placed(record, --number);
    }
}

void print_transition_table() {
    out_text("Transitions:\n");
    for (int32_t i = 0; i < num_states; ++i) {
        out_text("  ");
        out_int(i);
        out_text(" (");
        out_text(state_table[i]);
        out_text("):\n");
        // "    (#%d,%1s,%c,%c) -> (#%d,%c,%c)\n": a record that reads nothing
        // shows a blank for its symbol.
        for (const Transition* t = transition_table[i]; t != nullptr; t = t->next) {
            const char symbol = t->symbol != 0 ? static_cast<char>(t->symbol) : ' ';
            out_text("    (#");
            out_int(t->from_state);
            const char middle[] = {',', symbol, ',', t->cond1, ',', t->cond2, ')', ' ', '-', '>', ' ', '(', '#'};
            out_text(std::string_view(middle, sizeof middle));
            out_int(t->to_state);
            const char tail[] = {',', t->action1, ',', t->action2, ')', '\n'};
            out_text(std::string_view(tail, sizeof tail));
        }
    }
}
