// A machine's outcome on every string over an alphabet up to a length: what
// an exercise link carries instead of the reference machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "machine/outcome.h"

// The outcome of string i, in length-then-byte order (the empty string
// first), as a Verdict: accept 0, reject 1, loop 2, unknown 3. Runs share
// their prefixes: each string costs the steps that its last symbol and its
// end add to the run on its prefix, and every string below a prefix on
// which the run halts, loops or reaches the bound before reading the
// prefix's last symbol is decided at once. `alphabet` holds distinct bytes
// in increasing order; the caller keeps the count of strings small enough
// to hold.
std::vector<uint8_t> outcome_table(const Machine& machine, std::string_view alphabet, std::size_t max_length,
                                   uint64_t max_steps);
