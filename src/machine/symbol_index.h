// An index by symbol for states with many transitions.
//
// For every indexed state it holds, per symbol byte, the first record of the
// state's list that reads that byte; Transition::same_symbol_next links it to
// the next one in list order. A state's records that read one symbol are few
// (at most four can coexist without a conflict), so the conflict check and
// the selection look at those alone and get the same answer as a walk of the
// whole list. Links are record numbers (records.h) plus one; 0 ends a chain.
#pragma once

#include <cstdint>
#include <vector>

#include "common/heap.h"
#include "common/records.h"
#include "common/transition.h"

// A state is indexed once its list holds more records than this.
constexpr uint32_t index_threshold = 32;

struct SymbolIndex {
    bool enabled = false;
    // Per state: its list length while that is at most index_threshold, else
    // index_threshold + 1 + the position of its heads in `tables`.
    std::vector<uint32_t> state_slot;
    std::vector<HeapBlock<uint32_t[]>> tables;  // 256 chain heads each
};

// Makes the index empty for `num_states` states, before the table is built.
void index_start(SymbolIndex& index, int32_t num_states, const Records& records);

// The 256 chain heads of `state`, or nullptr when it is not indexed.
inline const uint32_t* symbol_heads(const SymbolIndex& index, int32_t state) {
    if (!index.enabled) return nullptr;
    const uint32_t slot = index.state_slot[static_cast<std::size_t>(state)];
    return slot <= index_threshold ? nullptr : index.tables[slot - index_threshold - 1].get();
}

// Follows a link; nullptr at the end of a chain.
inline const Transition* index_follow(const Records& records, uint32_t link) {
    return link == 0 ? nullptr : transition_at(records, link - 1);
}

// To be called when `record`, made `number`-th, has just been put at the
// head of its state's list `list`.
void index_placed(SymbolIndex& index, Transition* list, Transition* record, uint32_t number);
