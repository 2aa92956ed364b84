// The prover's answers in the machines' own terms, for ctrsim-check and
// ctrsim-grade alike: what could not be shown, about which strings, and
// what may still decide it. States go by their names, counters as each
// machine's c1 and c2, and what was read as "with a still to read" or
// "after reading it all". The product's terms (locations, zero patterns,
// d1 and d2) stay in Proof::reason and in the certificate.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "prove/deep_search.h"
#include "prove/product.h"
#include "prove/prove.h"

// How the answers name the machines: "the reference", and "m.ctr" or
// "your machine".
struct MachineNames {
    std::string reference;
    std::string description;
};

// Why no proof for every string was found, what the search for a
// difference went through, and what may decide it:
//   no proof for every string over {a, b}: could not rule out a string that
//   the reference rejects, halting with input left, and m.ctr accepts,
//   halting in #b after reading it all, with its c1 and c2 at 0; no string
//   up to length 715 differs, nor any of ...; test lines with longer
//   strings of that kind may find one
std::string unknown_words(const Product& product, const MachineNames& names, const ProofFailure& failure,
                          const DeepSearch& search);

// A difference that the prover's search found and the runs did not show,
// for want of steps: "no proof for every string over {a, b}: the prover
// found a difference on "ab" that the runs do not show within the step
// bound; a higher --max-steps may decide it".
std::string unshown_difference_words(const std::string& alphabet, const std::string& difference);

// Why a machine is not shown to halt on every string, `states` those
// whose moves that read nothing may go round for ever (none: nothing
// known): "m.ctr may run for ever: its moves that read nothing could go
// round #3 without using up a counter (a test line with a string that
// leads it to #3 would show whether it does)".
std::string may_run_for_ever_words(const std::string& name, const Machine& machine, const std::vector<int32_t>& states);

// The same for each machine not shown to halt, `halts` false, the
// description first, joined by "; ".
std::string may_run_for_ever_words(const Product& product, const MachineNames& names, const std::array<bool, 2>& halts,
                                   const std::array<std::vector<int32_t>, 2>& rounds);
