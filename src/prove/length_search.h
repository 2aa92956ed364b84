// The strings over an alphabet by length, shortest first, both machines run
// on each by the quiet runs; strings of one length after which both runs
// stand in the same configurations are followed once.
//
// Two prefixes of one length that leave each machine in the same state
// with the same counters (or decided alike) have the same futures: every
// string that goes on from one has, on each machine, the outcome of the
// same string going on from the other, a halt with the same verdict or a
// run for ever. Only the step count and the loop watch's schedule may
// differ, and the first prefix in byte order is the one followed. So a
// search that has gone through the lengths up to n with every string
// followed decided alike on both machines has shown that no string up to
// length n differs (a string that reaches the step bound on one machine is
// not a difference), and a difference that it then meets at length n + 1
// is a shortest one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prove/pair_run.h"

struct LengthSearch {
    PairRunner runner;
    std::string alphabet;
    // The prefixes of the length at hand that are followed, in byte order,
    // each with the node of its last symbol.
    std::vector<std::pair<PairRun, uint32_t>> layer;
    std::size_t length = 0;  // of the layer's strings
    // The strings, as a tree: each node's parent and symbol.
    std::vector<uint32_t> parent;
    std::vector<char> symbol;
    // No string up to this length differs, every one decided on both; none
    // when a string of length 0 is undecided.
    std::optional<std::size_t> agree_through;
    bool clean = true;  // no string met so far was undecided
    std::optional<std::string> difference;
    bool exhausted = false;  // every string was followed to where both decide: nothing more to search
};

LengthSearch start_length_search(const Machine& reference, const Machine& description, const std::string& alphabet,
                                 uint64_t max_steps, std::size_t longest);

// How far search_lengths may go.
struct LengthBudget {
    std::size_t max_length;  // of the strings
    std::size_t nodes;       // in all
    std::size_t width;       // prefixes of one length followed, which the search holds at once
    uint64_t work;           // of the runs (pair_run.h), in all
    std::chrono::steady_clock::time_point deadline;
};

// Goes on through the lengths, until a difference is found, nothing is
// left to follow, or the next length could pass the budget.
void search_lengths(LengthSearch& search, const LengthBudget& budget);
