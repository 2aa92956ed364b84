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
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "prove/explore.h"

struct ProofLimits {
    ExploreLimits explore;
    std::size_t max_questions = 50000;  // to Z3, while looking for the invariant
    std::size_t max_locations = 20000;  // of the product, while looking for it
    double max_seconds = 30;            // while looking for it
};

enum class ProofVerdict { proven, different, unknown };

// Why no proof was found, in the product's terms; proof_words.h gives it
// in the machines' terms.
enum class Obstacle {
    none,
    differing_halt,  // the invariant found allows a halt, at `at`, where the outcomes differ
    failed_check,    // the certificate found fails its check; at `at`, when a location's obligation fails
    no_answer,       // Z3 gave no answer on a step from `at`
    questions,       // no invariant within `limit` questions to Z3 or `seconds`
    locations,       // the product has more than `limit` locations
    unreadable,      // the certificate written does not read back
};

struct ProofFailure {
    Obstacle obstacle = Obstacle::none;
    std::optional<Location> at = std::nullopt;
    std::size_t limit = 0;
    double seconds = 0;
};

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

    // Unknown: why not, as `reason` says it in the product's terms.
    ProofFailure failure;
    // A machine not shown to halt: its states whose moves that read nothing may go round for ever.
    std::array<std::vector<int32_t>, 2> rounds;
};

// What a proven claim's certificate holds: "certificate of 29 locations,
// 60 obligations checked by Z3", or "certificate of 5 pairs of states, 36
// moves compared".
std::string certificate_words(const Proof& proof);

// "60 obligations checked by Z3", or for pairs of states "36 moves compared".
std::string checked_words(std::size_t obligations, bool paired);

Proof prove_equivalence(const Machine& reference, const Machine& description, const std::string& alphabet,
                        const ProofLimits& limits = {});
