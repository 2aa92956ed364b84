// Checking a certificate against two machines. It is valid when:
// - every location where a run starts is listed, and its constraints hold
//   with all counters zero;
// - from every listed location, each product step leads to a listed
//   location whose constraints hold after it (or to none, when no point
//   satisfying the source's constraints makes that step);
// - no listed location where both machines have halted with different
//   outcomes has a point that satisfies its constraints;
// - each machine said to halt does (halting.h), among the states and zero
//   patterns of the listed locations, which hold every reachable one.
// Then every configuration of the product that a string reaches satisfies
// the constraints of its location, so on every string over the alphabet on
// which both machines halt, they halt with the same outcome.
#pragma once

#include <set>
#include <string>

#include "prove/certificate.h"
#include "prove/halting.h"

struct CertificateCheck {
    bool valid;
    std::string reason;  // when not valid: the first obligation that fails
    std::size_t obligations = 0;
};

CertificateCheck check_certificate(const Product& product, const Certificate& certificate);

// The states and zero patterns of machine k in the listed locations.
std::set<HaltingNode> listed_nodes(const Certificate& certificate, int machine);
