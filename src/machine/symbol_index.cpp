#include "machine/symbol_index.h"

#include <cstring>

#include "common/memory.h"
#include "common/records.h"

namespace {

// Links are 24 bits wide: with more records than that nothing is indexed.
constexpr uint32_t link_limit = (1u << 24) - 1;

bool enabled = false;

// Per state: its list length while that is at most index_threshold, else
// index_threshold + 1 + the position of its heads in `tables`.
uint32_t* state_slot = nullptr;
uint32_t** tables = nullptr;
uint32_t table_count = 0;
uint32_t table_capacity = 0;

uint32_t* new_table() {
    if (table_count == table_capacity) {
        table_capacity = table_capacity == 0 ? 16 : table_capacity * 2;
        tables = static_cast<uint32_t**>(xrealloc(tables, table_capacity * sizeof(uint32_t*)));
    }
    auto* heads = static_cast<uint32_t*>(xmalloc(256 * sizeof(uint32_t)));
    std::memset(heads, 0, 256 * sizeof(uint32_t));
    tables[table_count++] = heads;
    return heads;
}

// Indexes a list whose records each hold their own link in same_symbol_next,
// relinking them into per-symbol chains in list order.
void index_list(int32_t state) {
    state_slot[state] = index_threshold + 1 + table_count;
    uint32_t* heads = new_table();
    Transition* tails[256] = {};
    for (Transition* t = transition_table[state]; t != nullptr; t = t->next) {
        const uint32_t own = t->same_symbol_next;
        t->same_symbol_next = 0;
        if (tails[t->symbol] == nullptr)
            heads[t->symbol] = own;
        else
            tails[t->symbol]->same_symbol_next = own;
        tails[t->symbol] = t;
    }
}

uint32_t* heads_of(int32_t state) {
    if (!enabled || state_slot[state] <= index_threshold) return nullptr;
    return tables[state_slot[state] - index_threshold - 1];
}

}  // namespace

void index_start() {
    enabled = transition_count() <= link_limit;
    if (!enabled) return;
    const std::size_t bytes = static_cast<std::size_t>(num_states) * sizeof(uint32_t);
    state_slot = static_cast<uint32_t*>(xmalloc(bytes + 1));
    std::memset(state_slot, 0, bytes);
}

const uint32_t* symbol_heads(int32_t state) { return heads_of(state); }

const Transition* index_follow(uint32_t link) { return link == 0 ? nullptr : transition_at(link - 1); }

void index_placed(Transition* record, uint32_t number) {
    if (!enabled) return;
    const int32_t state = record->from_state;
    if (uint32_t* heads = heads_of(state)) {
        record->same_symbol_next = heads[record->symbol];
        heads[record->symbol] = number + 1;
        return;
    }
    // Not indexed yet: park the record's own link until the list is indexed.
    record->same_symbol_next = number + 1;
    if (++state_slot[state] > index_threshold) index_list(state);
}
