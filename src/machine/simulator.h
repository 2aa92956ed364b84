// Running the machine on one input string.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/tables.h"

// Counter values. 64 bits wide, so that no run can wrap one around.
using Counter = uint64_t;

// The enabled record of `state` that reads `ch`, else the enabled record
// that reads nothing, else nullptr.
const Transition* find_transition(int32_t state, int ch, Counter c1, Counter c2);

// Runs the machine on `input` printing the trace; 1 accept, 0 reject.
int simulate(const char* input);

// One trace line: state, unread input, c1, c2.
void print_ID(int32_t state, const char* unread, Counter c1, Counter c2);

// A configuration of a run.
struct Configuration {
    int32_t state;
    std::string_view unread;
    Counter c1;
    Counter c2;
};

// A run without a trace, for checking verdicts.
struct QuietRun {
    Configuration end;  // where the run halted, or stood after max_steps steps
    bool halted;        // false: a transition was still enabled after max_steps steps
    bool accepted;
    uint64_t steps;
};

QuietRun run_quietly(std::string_view input, uint64_t max_steps);
