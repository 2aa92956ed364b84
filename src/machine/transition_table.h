// Per-state transition lists and the determinism check.
#pragma once

#include <optional>

#include "common/failure.h"
#include "common/output.h"
#include "machine/machine.h"

// 1 when some counter value satisfies both condition characters.
int check_cond(int a, int b);

// The first record of `list` that conflicts with `record`, or nullptr.
const Transition* check_transition(const Transition* record, const Transition* list);

// Moves every record of `transitions` (newest line first) into the list of
// its source state in the machine's transition_table; on the first conflict
// stops and returns its message with status 1.
std::optional<Failure> build_transition_table(Machine& machine, Transition*& transitions);

// "Transitions:" and every state's list.
void print_transition_table(const Machine& machine, Output& out);
