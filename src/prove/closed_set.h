// Closed sets of configurations at one input position: proofs that a run
// never halts, beyond repetition.
//
// At one input position the current character is fixed (a symbol, or the
// end of the input), and a run's move depends only on its state and on
// which counters are zero; a move that reads the character wins over one
// that reads nothing. A set of configurations there is given by linear
// constraints on c1 and c2 for each of some states (the others have no
// configuration in it). It is closed when every configuration in it has a
// move, that move reads nothing, and it leads to a configuration in it. A
// run that stands at a configuration of a closed set then moves within it
// for ever, reading nothing: it never halts.
//
// The text of a set, one state after another:
//
//   #: any; #b: c1 >= 1, c1 - c2 = 0 mod 2
//
// "any" for a state whose counters may be anything. Each move from a state
// and zero pattern is one obligation for Z3 per zero pattern after it, as
// the equivalence prover's steps are (product.h): the set is a set of the
// product's locations where the description has halted, and the
// reference, this machine, takes the moves that read nothing.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "machine/simulator.h"
#include "prove/constraint.h"
#include "prove/product.h"

struct ClosedSet {
    // The constraints of each state in the set, over c1 and c2 (the
    // coefficients of d1 and d2 are zero).
    std::map<int32_t, std::vector<Constraint>> states;
};

// The product that takes `machine`'s steps at the position where `at`
// stands, its current character the product's alphabet (none at the end).
Product product_at(const Machine& machine, const Configuration& at);

// The product location of `state` with the zero pattern `zeros` of c1 and
// c2 (bit 0: c1, bit 1: c2), d1 and d2 zero.
Location location_of(const Product& product, int32_t state, uint8_t zeros);

// "#b with c1 = 0, c2 > 0"
std::string state_zeros_text(const Machine& machine, const Location& location);

std::string closed_set_text(const Machine& machine, const ClosedSet& set);

// Reads a set as closed_set_text writes it; false with the reason when it
// is malformed.
bool read_closed_set(std::string_view text, const Machine& machine, ClosedSet& set, std::string& error);

// The largest counters of a configuration checked, and coefficients of
// its constraints: their products stay below 2^60.
constexpr uint64_t largest_counter = uint64_t{1} << 24;
constexpr int64_t largest_coefficient = int64_t{1} << 36;

struct ClosedSetCheck {
    bool valid;
    std::string reason;  // when not valid: the first obligation that fails
    std::size_t obligations = 0;
};

class ObligationSolver;

// One solver for the closed sets of a program: making a Z3 context costs
// more than most searches.
ObligationSolver& closed_set_solver();

// Whether `set` holds `at` (checked on its counters) and is closed at its
// input position (checked by Z3): then the run from `at` never halts.
ClosedSetCheck check_closed_set(const Machine& machine, const Configuration& at, const ClosedSet& set);
