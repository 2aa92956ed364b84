// Comparing a machine with a reference on every string over an alphabet up
// to a length, in length-then-byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"
#include "machine/outcome.h"

struct ComparePlan {
    const Machine& reference;
    const Machine& description;
    std::string alphabet;  // distinct bytes in increasing order
    std::size_t max_length;
    uint64_t max_steps;
    bool all;                // go on past the first difference, counting every one
    std::size_t list_limit;  // with `all`: how many differences to keep, the first ones
};

struct LengthTotals {
    uint64_t strings = 0, differences = 0, undecided = 0;
    std::optional<std::string> first_difference;  // in byte order
    // Of the differences, the slow ones: the reference decides and the
    // description reaches the step bound.
    uint64_t slow = 0;
    std::optional<std::string> first_slow;  // in byte order
};

struct Comparison {
    std::vector<std::string> differences;  // in length-then-byte order: the first one, or the first list_limit
    uint64_t strings = 0;  // compared: every one, or, when stopped at the first difference, those up to it
    uint64_t difference_count = 0;
    uint64_t slow_count = 0;  // of those, the slow ones (slow())
    uint64_t undecided = 0;   // compared strings that the reference left undecided
    // By length, from 0 to the longest compared (max_length, or when stopped
    // the length of the first difference).
    std::vector<LengthTotals> lengths;
};

// The reference's outcome is the one expected. The description differs
// where the reference decides (ACCEPT, REJECT or LOOP) and the description
// comes to another outcome, or reaches the step bound undecided: reaching
// the bound is never agreement. Where the reference reaches the bound, the
// string is undecided whatever the description does, since nothing is
// expected of it. A LOOP differs from ACCEPT and from REJECT.
inline bool differ(Verdict expected, Verdict got) { return expected != Verdict::unknown && got != expected; }
inline bool undecided(Verdict expected) { return expected == Verdict::unknown; }
// A difference only because the description's run needs more steps than
// the bound: a proof that both halt on every string with the same outcome
// makes it a slow run, not a wrong one.
inline bool slow(Verdict expected, Verdict got) { return differ(expected, got) && got == Verdict::unknown; }

// The bytes of `symbols`, each once, in increasing order: an alphabet.
std::string sorted_symbols(std::string symbols);

// The symbols that the machine's transitions read, in file order.
std::string machine_symbols(const Machine& machine);

// The number of strings of at most `max_length` symbols over `symbols`
// symbols; false when it is more than a 64-bit count holds.
bool count_strings(std::size_t symbols, std::size_t max_length, uint64_t& count);

// Runs each machine on a string only for the steps that its last symbol and
// its end add to the run on its prefix, and decides at once every string
// below a prefix on which a run halts, loops or reaches the bound before
// reading the prefix's last symbol.
Comparison compare_sharing_prefixes(const ComparePlan& plan);

// The same for the strings that begin with `prefix`, of its length up to
// plan.max_length, with their runs shared below it: their totals by length,
// zero below the prefix's length, and their first difference. The strings
// of one length below prefixes of one length come in the prefixes' byte
// order, so comparisons below every prefix of a length k and one of the
// strings shorter than k make up compare_sharing_prefixes: the page splits
// its enumeration among workers so.
Comparison compare_below(const ComparePlan& plan, std::string_view prefix);

// Runs every string from the start: the plain enumeration, for checking and
// timing the other one.
Comparison compare_each_string(const ComparePlan& plan);
