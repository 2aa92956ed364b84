// The trace of a counterexample: ctrsim's trace lines, each after the first
// followed by the line of the description whose transition led to it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/output.h"
#include "machine/machine.h"

// The most steps of one trace that are shown.
constexpr uint64_t shown_steps = 1000;

// The first configuration and the next `steps` ones, at most shown_steps of
// them, then a line that counts those left out.
void write_trace(Output& out, const Machine& machine, std::string_view input, uint64_t steps);
