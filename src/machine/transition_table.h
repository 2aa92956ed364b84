// Per-state transition lists and the determinism check.
#pragma once

#include "common/tables.h"

// 1 when some counter value satisfies both condition characters.
int check_cond(int a, int b);

// Returns when `record` conflicts with no record of `list`; otherwise writes
// the conflict message and ends the program with status 1.
void check_transition(const Transition* record, const Transition* list);

// Moves every record of `transitions` into the list of its source state.
void build_transition_table();

// "Transitions:" and every state's list.
void print_transition_table();
