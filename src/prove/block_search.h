// Strings made of repeated blocks: joins and runs in turn, u v1^k1 w1 v2^k2
// ... y, the joins u, w, y short words over the alphabet (empty too), the
// blocks v short words that are not themselves repeats of a shorter one;
// u v^k w x^j y has two runs. They are tried on both machines with the
// prefixes shared: the runs on u v^k are continued with w and then with one
// more x at a time, so that u v^k w x^j y for every k and j costs about k
// times j symbols fed, whatever the length of its strings. Where both runs
// are decided before the end of a prefix (halted with input left, looped,
// or at the step bound), every string that goes on from it has the same
// verdicts, and it is tried once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"

// The strings tried together: `runs` runs, each block of 1 to `repeated`
// symbols repeated 0 to `repeats` times, the joins of at most `joining`.
struct BlockStage {
    std::size_t runs;
    std::size_t repeated;
    std::size_t joining;
    std::size_t repeats;
};

struct BlockSearch {
    // A string on which both machines decide, with different outcomes: the
    // shortest of the stage that found one (a later stage may hold shorter ones).
    std::optional<std::string> difference;
    uint64_t tries = 0;       // strings tried, a string in more than one family once for each
    std::size_t longest = 0;  // symbols in the longest string tried
    std::size_t stages = 0;   // stages gone through to the end
};

// Goes through `stages` in order until one finds a difference, the work
// of the runs (pair_run.h) reaches `max_work`, or the deadline has passed.
BlockSearch search_blocks(const Machine& reference, const Machine& description, const std::string& alphabet,
                          uint64_t max_steps, const std::vector<BlockStage>& stages, uint64_t max_work,
                          std::chrono::steady_clock::time_point deadline);
