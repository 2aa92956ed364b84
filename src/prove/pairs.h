// Machines that make the same moves: pairs of states, one of each machine,
// such that whatever the current character and whichever counters are zero,
// both halt, or both take a move that reads the character, or both one that
// reads nothing, with the same change of the counters, and lead to a pair
// again. When the pair of start states is one and every pair reached is,
// the two machines take the same steps with the same counters on every
// string, so they have the same outcome on each: a machine against itself,
// against a copy with its states renamed or its lines in another order.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "prove/product.h"

using StatePair = std::array<int32_t, 2>;  // the reference's state, the description's

struct PairedMoves {
    std::string disagreement;  // empty when every move of the pair agrees
    std::set<StatePair> next;  // the pairs the moves lead to
    std::size_t compared = 0;  // moves compared: characters and zero patterns
};

// "#b #xb": the pair's states, as certificates and messages write them.
std::string pair_text(const Product& product, const StatePair& pair);

// The moves of the machines from `pair`, compared for every character of the
// alphabet, the end of the string, and every zero pattern of the counters.
PairedMoves paired_moves(const Product& product, const StatePair& pair);

// The pairs reached from the start states when every move agrees; nothing
// when one does not.
std::optional<std::set<StatePair>> same_moves(const Product& product);
