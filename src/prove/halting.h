// Whether a machine halts on every string over an alphabet.
//
// A run that never halts reads its string to some point and then takes
// moves that read nothing for ever. Those moves form a graph over (state,
// which counters are zero): an edge for each record that find_transition can
// select there and that reads nothing. The machine halts on every string when
// this graph has no endless path: in each strongly connected part, some
// counter is raised by none of its moves, and once the moves that surely
// lower such a counter ('-' on a counter that is not zero) are taken out, the
// rest has no endless path, by the same test. Along an endless path such a
// counter would fall infinitely often and never rise. This is a lexicographic
// ranking function on the counters, found and checked by the same steps.
// A part where no counter passes that test may still have a linear ranking
// function a1*c1 + a2*c2 + b(state, zero pattern), with small a1, a2 >= 0,
// that falls on each of its moves: then none of its paths is endless either.
//
// When the configurations that runs can reach are known to lie among some
// (state, zero pattern) nodes (those of a checked certificate's locations),
// only those nodes need to be considered.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"

struct HaltingProof {
    bool halts;
    std::string reason;           // when not: the states whose moves can go round for ever, and why
    std::vector<int32_t> states;  // when not: those states
};

// A node: a state, and which of its counters are zero (bit 1: c1, bit 0: c2).
using HaltingNode = std::pair<int32_t, int>;

HaltingProof prove_halting(const Machine& machine, const std::string& alphabet,
                           const std::optional<std::set<HaltingNode>>& reachable = std::nullopt);
