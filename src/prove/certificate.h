// The certificate of an equivalence proof, and its text.
//
//   // any comment line
//   certificate ctrsim 1
//   alphabet a b
//   halts reference
//   halts description
//   location # #b a c1>0 c2=0 d1=0 d2>0
//     c1 - d2 = 0
//
// The alphabet's symbols are single bytes, written as themselves when
// printable and as \xNN otherwise (a backslash too). A "halts" line claims
// that the machine halts on every string. Each location names the
// reference's state, the description's (or "halted" when it halted with input
// left), the current character (a symbol, or "end"), and which counters are
// zero; the indented lines under it are the constraints that hold there.
// Every location not listed is claimed unreachable.
//
// Or, instead of locations, pairs of states that make the same moves
// (pairs.h), one a line:
//
//   pair #b #xb
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "prove/constraint.h"
#include "prove/pairs.h"
#include "prove/product.h"

struct Certificate {
    std::string alphabet;
    std::array<bool, 2> halts{};  // reference, description
    std::map<Location, std::vector<Constraint>> invariant;
    std::set<StatePair> pairs;  // when not empty, there are no locations
};

// A symbol as the certificate and the reports write it.
std::string symbol_text(char symbol);

// "{a, b}": an alphabet as the claims write it.
std::string alphabet_text(const std::string& alphabet);

// "# #b a c1>0 c2=0 d1=0 d2>0"
std::string location_text(const Product& product, const Location& location);

std::string certificate_text(const Product& product, const Certificate& certificate);

// The most constraints a certificate may hold, all locations together: what
// a check may be asked to take in, whatever the certificate.
constexpr std::size_t max_certificate_constraints = 50000;

// Reads a certificate for the two machines; false with the reason, "line N:
// ..." or one about the whole file, when it is malformed. For a terminal
// the bytes of the certificate that the reason quotes are escaped when not
// printable (shown_bytes).
bool read_certificate(std::string_view text, const std::array<const Machine*, 2>& machines, Certificate& certificate,
                      std::string& error, bool terminal = false);
