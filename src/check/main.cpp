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
#include "check/refusal.h"
#include "check/report.h"
#include "check/test_list.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "machine/outcome.h"

namespace {

std::vector<TestCase> read_tests(const char* path) {
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        end_with({"ctrsim-check: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
    }
    std::vector<TestCase> cases;
    std::string error;
    if (!read_test_list(in, cases, error)) {
        end_with({"ctrsim-check: " + std::string(path) + ": " + error + "\n", exit_usage});
    }
    std::fclose(in);
    return cases;
}

Machine load_or_exit(const char* path) {
    MachineOrRefusal loaded = load_or_refuse(path, standard_error());
    if (loaded.refusal) end_with(loaded.refusal->failure);
    return std::move(loaded.machine);
}

int finish(Report& report, Output& out) {
    end_report(report, out);
    if (report.reference ? report.differences() != 0 : report.failed != 0) return exit_failed;
    return report.reference && report.undecided() != 0 ? exit_undecided : exit_passed;
}

int check_tests(const Options& options) {
    Machine machine = load_or_exit(options.description);
    build_selection(machine);
    const std::vector<TestCase> tests = read_tests(options.tests);
    Output& out = standard_output();
    Report report{options, machine};
    begin_report(report, out);
    for (const TestCase& test : tests) {
        const Outcome outcome = run_to_outcome(machine, test.text, options.max_steps);
        const bool passed = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        ++(passed ? report.passed : report.failed);
        report_case(report, {test.line, test.text, test.expect_accept, std::nullopt, outcome,
                             passed ? CaseStatus::passed : CaseStatus::failed},
                    out);
    }
    return finish(report, out);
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
            {"ctrsim-check: too many strings up to length " + std::to_string(options.max_length) + " to count\n",
             exit_usage});

    const ComparePlan plan{reference,         description, report.alphabet,   options.max_length,
                           options.max_steps, options.all, listed_differences};
    report.comparison = options.share_prefixes ? compare_sharing_prefixes(plan) : compare_each_string(plan);
    const auto difference = [&](int line, const std::string& text) {
        return CaseResult{line,
                          text,
                          false,
                          run_to_outcome(reference, text, options.max_steps),
                          run_to_outcome(description, text, options.max_steps),
                          CaseStatus::failed};
    };
    for (const std::string& text : report.comparison.differences) report.cases.push_back(difference(0, text));
    report.stopped = !options.all && !report.comparison.differences.empty();

    Output& out = standard_output();
    begin_report(report, out);
    for (const TestCase& test : tests) {
        if (report.stopped) {
            report_case(report, {test.line, test.text, false, std::nullopt, {}, CaseStatus::not_compared}, out);
            continue;
        }
        const Verdict expected = run_to_verdict(reference, test.text, options.max_steps);
        const Verdict got = run_to_verdict(description, test.text, options.max_steps);
        ++report.tests_compared;
        if (differ(expected, got)) {
            ++report.tests_differences;
            report_case(report, difference(test.line, test.text), out);
            report.stopped = !options.all;
            continue;
        }
        if (undecided(expected)) ++report.tests_undecided;
        const CaseStatus status = undecided(expected) ? CaseStatus::undecided : CaseStatus::passed;
        report_case(report, {test.line, test.text, false, std::nullopt, {}, status}, out);
    }
    return finish(report, out);
}

int check(int argc, char** argv) {
    set_write_error_status(exit_usage);
    const Options options = parse_command_line(argc, argv);
    return options.reference ? check_against_reference(options) : check_tests(options);
}

}  // namespace

int main(int argc, char** argv) { run_program(check, argc, argv); }
