// ctrsim-check DESCRIPTION TESTS: runs graded strings through a machine
// without traces and reports the cases whose outcome is not the one expected.
// ctrsim-check --reference REF DESCRIPTION [TESTS]: compares the machine with
// a reference on every string up to a length, and on the strings of TESTS,
// and reports the first string on which their outcomes differ.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/compare.h"
#include "check/options.h"
#include "check/report.h"
#include "check/test_list.h"
#include "common/output.h"
#include "reader/load.h"
#include "machine/outcome.h"

namespace {

std::vector<TestCase> read_tests(const char* path) {
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        end_with({"ctrsim-check: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", 1});
    }
    std::vector<TestCase> cases;
    std::string error;
    if (!read_test_list(in, cases, error)) {
        end_with({"ctrsim-check: " + std::string(path) + ": " + error + "\n", 1});
    }
    std::fclose(in);
    return cases;
}

int finish(const Report& report, bool failed) {
    Output& out = standard_output();
    switch (report.options.format) {
        case Format::text: write_text(report, out); break;
        case Format::json: write_json(report, out); break;
        case Format::junit: write_junit(report, out); break;
    }
    return failed ? 1 : 0;
}

int check_tests(const Options& options) {
    Machine machine = load_or_exit(options.description);
    build_selection(machine);
    Report report{options, machine};
    for (TestCase& test : read_tests(options.tests)) {
        const Outcome outcome = run_to_outcome(machine, test.text, options.max_steps);
        const bool passed = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        ++(passed ? report.passed : report.failed);
        report.cases.push_back({test.line, std::move(test.text), test.expect_accept, std::nullopt, outcome, passed});
    }
    return finish(report, report.failed != 0);
}

int check_against_reference(const Options& options) {
    Machine reference = load_or_exit(options.reference);
    Machine description = load_or_exit(options.description);
    build_selection(reference);
    build_selection(description);
    const std::vector<TestCase> tests = options.tests ? read_tests(options.tests) : std::vector<TestCase>();
    Report report{options, description, &reference};
    report.alphabet = sorted_symbols(options.alphabet ? *options.alphabet
                                                      : machine_symbols(reference) + machine_symbols(description));
    uint64_t strings = 0;
    if (!count_strings(report.alphabet.size(), options.max_length, strings))
        end_with(
            {"ctrsim-check: too many strings up to length " + std::to_string(options.max_length) + " to count\n", 1});

    const ComparePlan plan{reference,         description, report.alphabet,   options.max_length,
                           options.max_steps, options.all, listed_differences};
    report.comparison = options.share_prefixes ? compare_sharing_prefixes(plan) : compare_each_string(plan);
    const auto add_case = [&](int line, const std::string& text) {
        report.cases.push_back({line, text, false, run_to_outcome(reference, text, options.max_steps),
                                run_to_outcome(description, text, options.max_steps), false});
    };
    for (const std::string& text : report.comparison.differences) add_case(0, text);
    report.stopped = !options.all && !report.comparison.differences.empty();

    for (const TestCase& test : tests) {
        if (report.stopped) break;
        const Verdict a = run_to_verdict(reference, test.text, options.max_steps);
        const Verdict b = run_to_verdict(description, test.text, options.max_steps);
        ++report.tests_compared;
        if (undecided(a, b)) ++report.tests_undecided;
        if (!differ(a, b)) continue;
        ++report.tests_differences;
        if (report.cases.size() < listed_differences) add_case(test.line, test.text);
        report.stopped = !options.all;
    }
    return finish(report, report.differences() != 0);
}

int check(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    return options.reference ? check_against_reference(options) : check_tests(options);
}

}  // namespace

int main(int argc, char** argv) { run_program(check, argc, argv); }
