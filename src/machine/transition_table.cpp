#include "machine/transition_table.h"

#include <string>
#include <string_view>

int check_cond(int a, int b) { return a == b || a == '*' || b == '*'; }

namespace {

bool conflicts(const Transition* a, const Transition* b) {
    return a->symbol == b->symbol && check_cond(a->cond1, b->cond1) && check_cond(a->cond2, b->cond2);
}

// "Conflicting conditions (semantic error): (%d,%s,%c,%c) versus (%d,%s,%c,%c)\n"
// with `symbol` for %s.
std::string conflict_message(const Transition* record, const Transition* other, const std::string& symbol) {
    const std::string state = std::to_string(record->from_state);
    std::string message = "Conflicting conditions (semantic error): ";
    message += "(" + state + "," + symbol + "," + record->cond1 + "," + record->cond2 + ") versus (";
    message += state + "," + symbol + "," + other->cond1 + "," + other->cond2 + ")\n";
    return message;
}

Failure conflict_failure(const Transition* record, const Transition* other) {
    const std::string symbol = record->symbol != 0 ? std::string(1, static_cast<char>(record->symbol)) : "";
    Failure failure{conflict_message(record, other, symbol), 1};
    if (!printable(symbol)) failure.on_terminal = conflict_message(record, other, escape_bytes(symbol));
    return failure;
}

// The same check over the records of the list that read the same symbol:
// the others cannot conflict, so the first conflict found is the same.
const Transition* check_indexed(const Records& records, const Transition* record, const uint32_t* heads) {
    for (const Transition* other = index_follow(records, heads[record->symbol]); other != nullptr;
         other = index_follow(records, other->same_symbol_next))
        if (conflicts(record, other)) return other;
    return nullptr;
}

}  // namespace

const Transition* check_transition(const Transition* record, const Transition* list) {
    for (const Transition* other = list; other != nullptr; other = other->next)
        if (conflicts(record, other)) return other;
    return nullptr;
}

// `transitions` holds the lines newest first and each record goes to the
// front of its list, so every list ends in file order, and a record is
// checked against exactly the later lines of its state.
std::optional<Failure> build_transition_table(Machine& machine, Transition*& transitions) {
    machine.transition_table.assign(static_cast<std::size_t>(machine.num_states), nullptr);
    index_start(machine.symbol_index, machine.num_states, machine.records);
    uint32_t number = machine.records.count;  // records come newest first
    while (transitions != nullptr) {
        Transition* record = transitions;
        Transition*& list = machine.transition_table[static_cast<std::size_t>(record->from_state)];
        const uint32_t* heads = symbol_heads(machine.symbol_index, record->from_state);
        const Transition* other =
            heads != nullptr ? check_indexed(machine.records, record, heads) : check_transition(record, list);
        if (other != nullptr) return conflict_failure(record, other);
        transitions = record->next;
        record->next = list;
        list = record;
        index_placed(machine.symbol_index, list, record, --number);
    }
    return std::nullopt;
}

void print_transition_table(const Machine& machine, Output& out) {
    out_text(out, "Transitions:\n");
    for (int32_t i = 0; i < machine.num_states; ++i) {
        out_text(out, "  ");
        out_int(out, i);
        out_text(out, " (");
        out_text(out, state_name(machine, i));
        out_text(out, "):\n");
        // "    (#%d,%1s,%c,%c) -> (#%d,%c,%c)\n": a record that reads nothing
        // shows a blank for its symbol.
        for (const Transition* t = machine.transition_table[static_cast<std::size_t>(i)]; t != nullptr; t = t->next) {
            const char symbol = t->symbol != 0 ? static_cast<char>(t->symbol) : ' ';
            out_text(out, "    (#");
            out_int(out, t->from_state);
            out_text(out, ",");
            out_text(out, out.terminal ? terminal_text({&symbol, 1}) : std::string(1, symbol));
            const char middle[] = {',', t->cond1, ',', t->cond2, ')', ' ', '-', '>', ' ', '(', '#'};
            out_text(out, std::string_view(middle, sizeof middle));
            out_int(out, t->to_state);
            const char tail[] = {',', t->action1, ',', t->action2, ')', '\n'};
            out_text(out, std::string_view(tail, sizeof tail));
        }
    }
}
