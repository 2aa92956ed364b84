// Transition records, allocated in blocks and numbered in the order they are
// made; they live until the program exits.
#pragma once

#include <cstdint>

#include "common/tables.h"

Transition* new_transition();

// How many records have been made.
uint32_t transition_count();

// The record made `number`-th, counting from 0.
Transition* transition_at(uint32_t number);
