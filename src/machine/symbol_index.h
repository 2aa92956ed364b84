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

#include "common/tables.h"

// A state is indexed once its list holds more records than this.
constexpr uint32_t index_threshold = 32;

// Makes the index empty for num_states states, before the table is built.
void index_start();

// The 256 chain heads of `state`, or nullptr when it is not indexed.
const uint32_t* symbol_heads(int32_t state);

// Follows a link; nullptr at the end of a chain.
const Transition* index_follow(uint32_t link);

// To be called when `record`, made `number`-th, has just been put at the
// head of its state's list.
void index_placed(Transition* record, uint32_t number);
