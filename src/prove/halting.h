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
#pragma once

#include <string>

#include "machine/machine.h"

struct HaltingProof {
    bool halts;
    std::string reason;  // when not: the states whose moves can go round for ever
};

HaltingProof prove_halting(const Machine& machine, const std::string& alphabet);
