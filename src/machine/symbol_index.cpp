#include "machine/symbol_index.h"

#include <cstring>

namespace {

// Links are 24 bits wide: with more records than that nothing is indexed.
constexpr uint32_t link_limit = (1u << 24) - 1;

uint32_t* new_table(SymbolIndex& index) {
    auto& heads = index.tables.emplace_back(heap_array<uint32_t>(256));
    std::memset(heads.get(), 0, 256 * sizeof(uint32_t));
    return heads.get();
}

// Indexes a list whose records each hold their own link in same_symbol_next,
// relinking them into per-symbol chains in list order.
void index_list(SymbolIndex& index, int32_t state, Transition* list) {
    index.state_slot[static_cast<std::size_t>(state)] =
        index_threshold + 1 + static_cast<uint32_t>(index.tables.size());
    uint32_t* heads = new_table(index);
    Transition* tails[256] = {};
    for (Transition* t = list; t != nullptr; t = t->next) {
        const uint32_t own = t->same_symbol_next;
        t->same_symbol_next = 0;
        if (tails[t->symbol] == nullptr)
            heads[t->symbol] = own;
        else
            tails[t->symbol]->same_symbol_next = own;
        tails[t->symbol] = t;
    }
}

}  // namespace

void index_start(SymbolIndex& index, int32_t num_states, const Records& records) {
    index.enabled = records.count <= link_limit;
    if (index.enabled) index.state_slot.assign(static_cast<std::size_t>(num_states), 0);
}

void index_placed(SymbolIndex& index, Transition* list, Transition* record, uint32_t number) {
    if (!index.enabled) return;
    const int32_t state = record->from_state;
    if (uint32_t* heads = const_cast<uint32_t*>(symbol_heads(index, state))) {
        record->same_symbol_next = heads[record->symbol];
        heads[record->symbol] = number + 1;
        return;
    }
    // Not indexed yet: park the record's own link until the list is indexed.
    record->same_symbol_next = number + 1;
    if (++index.state_slot[static_cast<std::size_t>(state)] > index_threshold) index_list(index, state, list);
}
