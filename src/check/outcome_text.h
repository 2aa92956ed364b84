// Outcomes as ctrsim-check prints them.
#pragma once

#include <cstdint>
#include <string>

#include "machine/machine.h"
#include "machine/outcome.h"

// ACCEPT, REJECT, LOOP or UNKNOWN.
const char* verdict_name(Verdict verdict);

// "ACCEPT"; "REJECT (halted in #b, c1 = 1, c2 = 0, input left)";
// "loops forever: from step 7, every 2 steps it returns to #d with c1 + 1";
// "loops forever: from step 1000, at the end of the input, it stays in the
// closed set {#: any; #b: c1 >= 1} (checked by Z3)";
// "UNKNOWN (no halt or loop proof within 1000 steps)".
std::string describe(const Machine& machine, const Outcome& outcome, uint64_t max_steps);

// The outcome as it reads after "expected" or "got": as described, but
// "a run that loops forever: ..." and "no halt or loop proof within 1000
// steps".
std::string outcome_phrase(const Machine& machine, const Outcome& outcome, uint64_t max_steps);

// "1 string", "2 strings": a count and the word for it, `one` or `many`.
std::string counted(uint64_t count, const char* one, const char* many);
