// Proving that two machines have the same outcome on every string over an
// alphabet: a bounded exploration of their product looks for a difference
// and collects the counters seen at each location; the affine hull of those
// and the inequalities and congruences they satisfy are weakened until every
// product step keeps them (Houdini's method, each step checked by Z3, each
// failure adding the point it found); the result is written out as a
// certificate, read back and checked on its own (check.h). Nothing is
// claimed proven unless that check passes.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "machine/machine.h"
#include "prove/explore.h"

struct ProofLimits {
    ExploreLimits explore;
    std::size_t max_questions = 50000;  // to Z3, while looking for the invariant
    std::size_t max_locations = 20000;  // of the product, while looking for it
    double max_seconds = 30;            // while looking for it
};

enum class ProofVerdict { proven, different, unknown };

struct Proof {
    ProofVerdict verdict = ProofVerdict::unknown;
    std::string difference;               // different: a string on which the outcomes differ
    std::string reason;                   // unknown: why not
    std::string certificate;              // proven: the certificate's text, checked
    std::array<bool, 2> halts{};          // proven: which machines are shown to halt on every string
    std::array<std::string, 2> may_loop;  // why a machine is not shown to halt
    bool paired = false;                  // proven: by pairs of states that make the same moves (pairs.h)
    std::size_t locations = 0;            // in the certificate; or its pairs of states
    std::size_t obligations = 0;          // checked by Z3 in the certificate's check; or the moves compared
};

// What a proven claim's certificate holds: "certificate of 29 locations,
// 60 obligations checked by Z3", or "certificate of 5 pairs of states, 36
// moves compared".
std::string certificate_words(const Proof& proof);

// "60 obligations checked by Z3", or for pairs of states "36 moves compared".
std::string checked_words(std::size_t obligations, bool paired);

Proof prove_equivalence(const Machine& reference, const Machine& description, const std::string& alphabet,
                        const ProofLimits& limits = {});
