// ctrsim-check DESCRIPTION TESTS: runs graded strings through a machine
// without traces and reports the cases whose outcome is not the one expected.
// ctrsim-check --reference REF DESCRIPTION [TESTS]: compares the machine with
// a reference on every string up to a length, and on the strings of TESTS,
// and reports the first string on which their outcomes differ.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "check/compare.h"
#include "check/options.h"
#include "check/refusal.h"
#include "check/report.h"
#include "check/test_list.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "machine/outcome.h"

namespace {

// TESTS, open for reading twice: once to check every line, once to grade.
struct TestsFile {
    const char* path;
    std::FILE* in;     // a file that can be read again from the start,
    std::string text;  // or else (a pipe) the whole list, read once
};

TestReader start_reading(TestsFile& tests) {
    if (tests.in == nullptr) return read_tests_in(tests.text);
    std::rewind(tests.in);
    return read_tests_from(tests.in);
}

[[noreturn]] void fail_reading(const char* path) {
    end_with({"ctrsim-check: cannot read " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
}

// Opens TESTS and checks every line before anything is graded: each
// malformed line is reported, then the program ends with status 2.
TestsFile open_tests(const char* path) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        end_with({"ctrsim-check: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
    TestsFile tests{path, in, {}};
    if (lseek(fileno(in), 0, SEEK_CUR) < 0) {
        char block[65536];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, in)) > 0) tests.text.append(block, n);
        if (std::ferror(in)) fail_reading(path);
        std::fclose(in);
        tests.in = nullptr;
    }
    TestReader reader = start_reading(tests);
    TestCase test;
    TestListError error;
    bool malformed = false;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read != TestRead::malformed) continue;
        out_text(standard_error(), format_test_error(path, error));
        malformed = true;
    }
    if (reader.failed) fail_reading(path);
    if (malformed) end_program(exit_usage);
    return tests;
}

// Each case of TESTS in turn.
template <typename Grade>
void grade_tests(TestsFile& tests, Grade grade) {
    TestReader reader = start_reading(tests);
    TestCase test;
    TestListError error;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        // Only when the file changed since it was checked.
        if (read == TestRead::malformed) end_with({format_test_error(tests.path, error), exit_usage});
        grade(test);
    }
    if (reader.failed) fail_reading(tests.path);
}

struct Machines {
    Machine reference, description;
};

// Loads the reference, if any, then the description, as ctrsim does. A
// machine that does not load ends the program with its status: in the text
// form at once, with ctrsim's message; in the others after both were tried,
// with a document that says why.
Machines load_machines(const Options& options) {
    Machines machines;
    std::vector<Refusal> refused;
    const auto load = [&](const char* path, Machine& machine) {
        if (!refused.empty() && options.format == Format::text) return;
        MachineOrRefusal loaded = load_or_refuse(path, standard_error());
        if (!loaded.refusal) {
            machine = std::move(loaded.machine);
            return;
        }
        out_failure(standard_error(), loaded.refusal->failure);
        refused.push_back(std::move(*loaded.refusal));
    };
    if (options.reference) load(options.reference, machines.reference);
    load(options.description, machines.description);
    if (refused.empty()) return machines;
    write_refused(options, refused, standard_output());
    end_program(refused.front().failure.status);
}

int finish(Report& report, Output& out) {
    end_report(report, out);
    if (report.reference ? report.differences() != 0 : report.failed != 0) return exit_failed;
    return report.reference && report.undecided() != 0 ? exit_undecided : exit_passed;
}

int check_tests(const Options& options) {
    Machine machine = std::move(load_machines(options).description);
    build_selection(machine);
    TestsFile tests = open_tests(options.tests);
    Output& out = standard_output();
    Report report{options, machine};
    begin_report(report, out);
    grade_tests(tests, [&](const TestCase& test) {
        const Outcome outcome = run_to_outcome(machine, test.text, options.max_steps);
        const bool passed = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        ++(passed ? report.passed : report.failed);
        report_case(report, {test.line, test.text, test.expect_accept, std::nullopt, outcome,
                             passed ? CaseStatus::passed : CaseStatus::failed},
                    out);
    });
    return finish(report, out);
}

int check_against_reference(const Options& options) {
    Machines machines = load_machines(options);
    const Machine& reference = machines.reference;
    const Machine& description = machines.description;
    build_selection(machines.reference);
    build_selection(machines.description);
    std::optional<TestsFile> tests;
    if (options.tests) tests = open_tests(options.tests);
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
    const auto difference = [&](int line, std::string_view text) {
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
    const auto compare_test = [&](const TestCase& test) {
        if (report.stopped) {
            report_case(report, {test.line, test.text, false, std::nullopt, {}, CaseStatus::not_compared}, out);
            return;
        }
        const Verdict expected = run_to_verdict(reference, test.text, options.max_steps);
        const Verdict got = run_to_verdict(description, test.text, options.max_steps);
        ++report.tests_compared;
        if (differ(expected, got)) {
            ++report.tests_differences;
            report_case(report, difference(test.line, test.text), out);
            report.stopped = !options.all;
            return;
        }
        if (undecided(expected)) ++report.tests_undecided;
        const CaseStatus status = undecided(expected) ? CaseStatus::undecided : CaseStatus::passed;
        report_case(report, {test.line, test.text, false, std::nullopt, {}, status}, out);
    };
    if (tests) grade_tests(*tests, compare_test);
    return finish(report, out);
}

int check(int argc, char** argv) {
    set_write_error_status(exit_usage);
    const Options options = parse_command_line(argc, argv);
    return options.reference ? check_against_reference(options) : check_tests(options);
}

}  // namespace

int main(int argc, char** argv) { run_program(check, argc, argv); }
