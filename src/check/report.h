// What a check found, and the three forms it is written in: text for a
// person, JSON and JUnit XML for tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "check/compare.h"
#include "check/options.h"
#include "common/output.h"
#include "machine/machine.h"
#include "machine/outcome.h"

struct CaseResult {
    int line;  // in TESTS, from 1; 0 for a string of the enumeration
    std::string text;
    bool expect_accept;                // without a reference: the word of the line
    std::optional<Outcome> reference;  // with a reference: its outcome, the one expected
    Outcome outcome;
    bool passed;
};

struct Report {
    const Options& options;
    const Machine& description;
    const Machine* reference = nullptr;
    // Without a reference every case of TESTS; with one, the differences
    // listed: the first one, or with --all the first ones up to a limit.
    std::vector<CaseResult> cases{};
    int passed = 0, failed = 0;  // without a reference
    // With a reference: the enumeration, then the strings of TESTS.
    std::string alphabet{};
    Comparison comparison{};
    uint64_t tests_compared = 0, tests_differences = 0, tests_undecided = 0;
    bool stopped = false;  // at the first difference, without comparing the rest

    uint64_t differences() const { return comparison.difference_count + tests_differences; }
    uint64_t undecided() const { return comparison.undecided + tests_undecided; }
};

// How many differences --all lists.
constexpr std::size_t listed_differences = 100;

// `TESTS:LINE: "STRING"`, or `"STRING"` for a string of the enumeration,
// with the bytes of the string escaped.
std::string case_name(const Report& report, const CaseResult& c);

// "expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)".
std::string case_message(const Report& report, const CaseResult& c);

// The verdict expected of a case: the reference's, or the word of its line.
Verdict expected_verdict(const CaseResult& c);

void write_text(const Report& report, Output& out);
void write_json(const Report& report, Output& out);
void write_junit(const Report& report, Output& out);
