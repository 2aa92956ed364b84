// Running the machine on one string: with the trace, or quietly.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "common/output.h"
#include "machine/machine.h"

// Counter values. 64 bits wide, so that no run can wrap one around.
using Counter = uint64_t;

// A configuration of a run.
struct Configuration {
    int32_t state;
    std::string_view unread;
    Counter c1;
    Counter c2;
};

// How a run ended.
struct Run {
    Configuration end;  // where the run halted, or stood after max_steps steps
    bool halted;        // false: a transition was still enabled after max_steps steps
    bool accepted;
    uint64_t steps;
};

constexpr uint64_t no_step_bound = std::numeric_limits<uint64_t>::max();

// The enabled record of `state` that reads `ch`, else the enabled record
// that reads nothing, else nullptr.
const Transition* find_transition(const Machine& machine, int32_t state, int ch, Counter c1, Counter c2);

// One trace line: state, unread input, c1, c2.
void print_ID(const Machine& machine, Output& out, int32_t state, std::string_view unread, Counter c1, Counter c2);

// Runs the machine on `input` printing the trace (with the header when
// `verbose`) to `out`, for at most `max_steps` steps.
Run trace_run(const Machine& machine, std::string_view input, Output& out, bool verbose,
              uint64_t max_steps = no_step_bound);

// The trace of a whole run; 1 accept, 0 reject.
int simulate(const Machine& machine, const char* input, Output& out, bool verbose);

// A run without a trace, for checking verdicts (quiet_run.cpp). It uses the
// machine's selection tables when they are built (selection.h).
Run run_quietly(const Machine& machine, std::string_view input, uint64_t max_steps);

// The same run by the transition lists alone.
Run run_plainly(const Machine& machine, std::string_view input, uint64_t max_steps);
