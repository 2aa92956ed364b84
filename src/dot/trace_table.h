// The run of one string as a LaTeX tabular: a row per configuration with
// the state, the unread input, both counters and the line of the
// description whose transition led to it, then the verdict.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/output.h"
#include "machine/machine.h"

// The most steps shown: a longer run ends the table with a row that says so.
constexpr uint64_t table_steps = 1000;

// The tabular alone, or, when `standalone`, a whole document.
void write_trace_table(const Machine& machine, std::string_view input, Output& out, bool standalone);
