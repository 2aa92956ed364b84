// What a check found, and the three forms it is written in: text for a
// person, JSON and JUnit XML for tools. Each case is written as it is
// decided; what the form needs of the whole run comes at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/compare.h"
#include "check/options.h"
#include "check/refusal.h"
#include "common/output.h"
#include "machine/machine.h"
#include "machine/outcome.h"

enum class CaseStatus {
    passed,
    failed,        // without a reference: not the outcome of the line's word; with one: a difference
    undecided,     // with a reference: the reference reached the bound undecided
    not_compared,  // with a reference: after the first difference, without --all
};

struct CaseResult {
    int line;                          // in TESTS, from 1; 0 for a string of the enumeration
    std::string_view text;             // valid while the case is reported
    bool expect_accept;                // without a reference: the word of the line
    std::optional<Outcome> reference;  // with a reference, for a difference: its outcome, the one expected
    Outcome outcome;                   // set but for a case with a reference that did not fail
    CaseStatus status;
};

// With --prove, when nothing differs: whether the machines have the same
// outcome on every string.
struct ProofResult {
    const char* verdict;         // "PROVEN", "DIFFERENT" or "UNKNOWN"
    bool every_string;           // PROVEN: for every string, each machine shown to halt on all of them
    std::string message;         // the claim proven, the difference's outcomes, or why there is no proof
    std::string counterexample;  // DIFFERENT: the string
    // DIFFERENT: the runs on it, for --trace: their verdicts and steps only,
    // since their configurations view a string that is gone.
    std::optional<Outcome> expected{}, outcome{};
    std::string detail{};       // UNKNOWN, or PROVEN where both halt: what failed, in the product's terms, or nothing
    std::string certificate{};  // PROVEN: the certificate's text, as --certificate writes it
};

struct Report {
    const Options& options;
    const Machine& description;
    const Machine* reference = nullptr;
    // With a reference, the differences listed: the first one, or with
    // --all the first ones up to a limit.
    std::vector<CaseResult> cases{};
    uint64_t passed = 0, failed = 0;  // without a reference
    // With a reference: the enumeration, then the strings of TESTS.
    std::string alphabet{};
    Comparison comparison{};
    uint64_t tests_compared = 0, tests_differences = 0, tests_undecided = 0;
    bool stopped = false;  // at the first difference, without comparing the rest
    std::optional<ProofResult> proof{};
    // With a proof that both halt on every string with the same outcome:
    // the strings on which the description reaches the step bound where the
    // reference decides, slow but not different, and the first of them.
    uint64_t slow = 0;
    std::string first_slow{};

    // What the writers keep between the cases.
    uint64_t written = 0;  // cases written so far; with a reference, the differences listed
    uint64_t spooled = 0, spooled_failures = 0, spooled_skipped = 0;
    std::FILE* spool = nullptr;  // JUnit's test cases, written out after the counts
    std::string memory_spool{};  // the same where no temporary file can be made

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

// "no halt or loop proof of the reference within 1000000 steps".
std::string undecided_reason(const Report& report);

// The report in the form of report.options.format: begin_report before
// the first case, then report_case for each case of TESTS in order (with a
// reference after the enumeration, with the differences it listed in
// report.cases and its totals in report.comparison), end_report with the
// totals. With a reference the text and JSON forms write only the
// differences.
void begin_report(Report& report, Output& out);
void report_case(Report& report, const CaseResult& c, Output& out);
void end_report(Report& report, Output& out);

// In the JSON and JUnit forms, the document for a check that could not be
// made: the description or the reference (or both), in `refused`, did not
// load. JSON has "refused" and "totals": null; JUnit an error test case for
// each. Both give ctrsim's message and every diagnostic of ctrsim-lint.
void write_refused(const Options& options, const std::vector<Refusal>& refused, Output& out);

// The forms, each in its own file.
void begin_text(Report& report, Output& out);
void text_case(Report& report, const CaseResult& c, Output& out);
void end_text(Report& report, Output& out);
void begin_json(Report& report, Output& out);
void json_case(Report& report, const CaseResult& c, Output& out);
void end_json(Report& report, Output& out);
void write_json_refused(const Options& options, const std::vector<Refusal>& refused, Output& out);
void write_junit_refused(const Options& options, const std::vector<Refusal>& refused, Output& out);
void begin_junit(Report& report, Output& out);
void junit_case(Report& report, const CaseResult& c, Output& out);
void end_junit(Report& report, Output& out);
