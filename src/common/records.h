// Transition records, allocated in blocks and numbered in the order they are
// made; they live as long as the records value that made them.
#pragma once

#include <cstdint>
#include <vector>

#include "common/heap.h"
#include "common/transition.h"

struct Records {
    std::vector<HeapBlock<Transition[]>> blocks;
    uint32_t count = 0;  // how many records have been made
};

Transition* new_transition(Records& records);

// The record made `number`-th, counting from 0.
Transition* transition_at(const Records& records, uint32_t number);

// The number of a record that `records` made.
uint32_t transition_number(const Records& records, const Transition* record);
