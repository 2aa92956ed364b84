// Checking a certificate against two machines. A certificate of pairs of
// states is valid when the start states are a pair and the machines make
// the same moves from every pair, to pairs listed (pairs.h). One of
// locations is valid when:
// - every location where a run starts is listed, and its constraints hold
//   with all counters zero;
// - from every listed location, each product step leads to a listed
//   location whose constraints hold after it (or to none, when no point
//   satisfying the source's constraints makes that step);
// - no listed location where both machines have halted with different
//   outcomes has a point that satisfies its constraints;
// - each machine said to halt does (halting_proofs).
// Then every configuration of the product that a string reaches satisfies
// the constraints of its location, so on every string over the alphabet on
// which both machines halt, they halt with the same outcome.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "prove/certificate.h"
#include "prove/halting.h"

struct CertificateCheck {
    bool valid;
    std::string reason;                         // when not valid: the first obligation that fails, or the limit reached
    std::size_t obligations = 0;                // checked by Z3; for pairs of states, the moves compared
    bool stopped = false;                       // at the time limit, neither shown to hold nor to fail
    std::optional<Location> at = std::nullopt;  // when not valid: the location whose obligation fails, if one does
};

// The longest a check may take, whatever the certificate holds.
constexpr double certificate_check_seconds = 60;

CertificateCheck check_certificate(const Product& product, const Certificate& certificate,
                                   double max_seconds = certificate_check_seconds);

// Whether each machine halts on every string (halting.h). When the graphs
// of both machines, cut down to the states and zero patterns of the listed
// locations, have no endless path, both halt: a run that never ends makes
// the product's run on that string end in endless moves of one machine
// (the first to start them, which starves the other), through listed
// locations, if the certificate holds. When that fails for either, a
// machine's own graph may still show that it halts; the cut-down graph of
// one machine alone shows nothing, as the other may starve it.
std::array<HaltingProof, 2> halting_proofs(const Product& product, const Certificate& certificate);
