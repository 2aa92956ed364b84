// Where a proof fails: a difference far beyond the prover's bounded
// exploration, or a shorter one than the exploration's, looked for by the
// machines' own quiet runs.
//
// First the strings by length (length_search.h), with prefixes that leave
// both machines in the same configurations followed once: exact, and
// shortest first; it goes deep where the machines' configurations are few
// at each length (a^n b^n against a slip at n = 1001 has about n of them)
// and stops at a budget where they are many. Then strings made of repeated
// blocks, u v^k w x^j y (block_search.h), a thin slice of the strings that
// reaches lengths of thousands whatever the number of configurations. A
// difference found among the blocks is then checked against every shorter
// string by the search by length, as far as its budget goes.
//
// Every difference found is one on which both machines decide, by quiet
// runs with the step bound, with different outcomes; its callers run it
// again before they report it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "prove/prove.h"

// The work of the runs (pair_run.h). Nothing but the deadline, a guard,
// depends on the computer.
struct DeepLimits {
    uint64_t first_work = 50000000;   // of the search by length, before the blocks are tried
    uint64_t block_work = 500000000;  // of the search of blocks
    uint64_t work = 500000000;        // of the search by length, in all
    std::size_t nodes = 2000000;      // prefixes that the search by length follows, in all
    std::size_t width = 1u << 17;     // of one length, which it holds at once
    std::size_t longest = 1u << 16;   // symbols of a string searched by length
    double max_seconds = 60;          // for the whole search
};

struct DeepSearch {
    std::optional<std::string> difference;
    bool shortest = false;  // no shorter string differs
    // No string up to this length differs: every string that the search by
    // length followed so far was decided alike on both machines.
    std::optional<std::size_t> agree_through;
    bool by_length = false;         // the search by length has gone through a length at least
    bool undecided = false;         // a string that the search by length met reached the step bound
    uint64_t block_tries = 0;       // strings of blocks tried
    std::size_t block_longest = 0;  // symbols of the longest
};

// Looks for a difference between the machines over `alphabet`: shorter
// than `known` when a difference is known already (which is then kept if
// none shorter is found), else of any length.
DeepSearch search_deeper(const Machine& reference, const Machine& description, const std::string& alphabet,
                         uint64_t max_steps, const std::optional<std::string>& known, const DeepLimits& limits = {});

// After a proof that is not PROVEN: searches as above from the proof's own
// difference, if any, and makes the proof DIFFERENT with what was found.
DeepSearch look_deeper(const Machine& reference, const Machine& description, const std::string& alphabet,
                       uint64_t max_steps, Proof& proof, const DeepLimits& limits = {});

// "length 24, shortest: no shorter string differs", or what is known of
// the shorter strings.
std::string difference_words(const DeepSearch& search);

// What was searched without finding a difference: "no string up to length
// 715 differs, nor any of 1047316 tries of strings of repeated blocks, up
// to 2094 symbols long", with "(a string of length 18 reaches the step
// bound)" after the length where one did.
std::string no_difference_words(const DeepSearch& search);
