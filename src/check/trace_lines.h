// The trace of a counterexample: ctrsim's trace lines, each after the first
// followed by the line of the description whose transition led to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "machine/machine.h"

// The most steps of one trace that are shown.
constexpr uint64_t shown_steps = 1000;

struct TraceLine {
    std::string configuration;  // as ctrsim prints it, without the newline
    int32_t line;               // of the transition that led to it; 0 for the first
};

// The first configuration and the next `steps` ones, at most shown_steps of
// them; for a terminal with the bytes of the input that are not printable
// escaped.
std::vector<TraceLine> trace_lines(const Machine& machine, std::string_view input, uint64_t steps,
                                   bool terminal = false);

// "  #,  ab,   0,   0  (line 5)": a trace line as the reports show it.
std::string trace_line_text(const TraceLine& line);

// The trace lines, then a line that counts those left out.
void write_trace(Output& out, const Machine& machine, std::string_view input, uint64_t steps);
