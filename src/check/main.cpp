// ctrsim-check DESCRIPTION TESTS: runs graded strings through a machine
// without traces and reports the cases whose outcome is not the one expected.
// ctrsim-check --reference REF DESCRIPTION [TESTS]: compares the machine with
// a reference on every string up to a length, and on the strings of TESTS,
// and reports the first string on which their outcomes differ.
#include <optional>
#include <string>
#include <string_view>

#include "check/compare.h"
#include "check/options.h"
#include "check/outcome_text.h"
#ifdef CTRSIM_PROVER
#include "check/proof_run.h"
#endif
#include "check/refusal.h"
#include "check/report.h"
#include "check/tests_file.h"
#include "common/escape.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "machine/outcome.h"

namespace {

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

#ifndef CTRSIM_PROVER
[[noreturn]] void without_prover() {
    end_with(
        {"ctrsim-check: this build has no prover (it needs Z3): --prove and --check-certificate are not "
         "available\n",
         exit_usage});
}
#endif

int finish(Report& report, Output& out) {
    end_report(report, out);
    if (report.reference ? report.differences() != 0 : report.failed != 0) return exit_failed;
    return report.reference && report.undecided() != 0 ? exit_undecided : exit_passed;
}

// The report held back while TESTS is checked, at most this long; past it
// the cases are graded in a second reading.
constexpr std::size_t held_report = std::size_t{1} << 20;

int check_tests(const Options& options) {
    Machine machine = std::move(load_machines(options).description);
    build_selection(machine);
    TestsFile tests = open_tests(options.tests);
    Report report{options, machine};
    const auto grade = [&](const TestCase& test, Output& out) {
        const Outcome outcome = run_to_outcome(machine, test.text, options.max_steps);
        const bool passed = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        ++(passed ? report.passed : report.failed);
        report_case(report,
                    {test.line, test.text, test.expect_accept, std::nullopt, outcome,
                     passed ? CaseStatus::passed : CaseStatus::failed},
                    out);
    };

    // One reading checks every line and grades the cases as it goes, the
    // report held back, since a malformed line means nothing is reported;
    // when the report outgrows what is held, grading stops there and goes
    // on in a second reading.
    std::string held;
    Output held_out = string_output(held);
    begin_report(report, held_out);
    TestReader reader = read_tests_at(tests, {});
    std::optional<TestsPlace> rest;  // where grading stopped
    bool malformed = false;
    TestCase test;
    TestListError error;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read == TestRead::malformed) {
            report_malformed(tests, error);
            malformed = true;
        } else if (!malformed && !rest) {
            grade(test, held_out);
            if (held.size() + held_out.used > held_report) rest = next_place(reader);
        }
    }
    end_if_unread(tests, reader);
    if (malformed) end_program(exit_usage);
    out_flush(held_out);
    Output& out = standard_output();
    out_text(out, held);
    if (rest) grade_tests(tests, *rest, [&](const TestCase& test) { grade(test, out); });
    return finish(report, out);
}

#ifdef CTRSIM_PROVER
// With --prove, when every difference of the enumeration and of TESTS is a
// slow run (the reference decides, the description reaches the step
// bound), the proof decides: PROVEN for every string makes them slow runs
// of the right outcome, counted in report.slow, and the comparison is the
// whole one without them. Anything less leaves them differences, the
// report as it was, and returns nothing.
std::optional<ProofResult> prove_over_slow_runs(Report& report, ComparePlan plan, std::optional<TestsFile>& tests) {
    const Options& options = report.options;
    const Comparison& first = report.comparison;
    if (first.slow_count != first.difference_count) return std::nullopt;
    plan.all = true;  // every difference counted, to see that all are slow
    plan.list_limit = 1;
    Comparison whole =
        report.stopped ? (options.share_prefixes ? compare_sharing_prefixes(plan) : compare_each_string(plan)) : first;
    if (whole.slow_count != whole.difference_count) return std::nullopt;
    uint64_t slow_lines = 0;
    bool other = false;
    std::string first_slow_line;
    if (tests)
        grade_tests(*tests, {}, [&](const TestCase& test) {
            const Verdict expected = run_to_verdict(*report.reference, test.text, options.max_steps);
            const Verdict got = run_to_verdict(report.description, test.text, options.max_steps);
            if (!differ(expected, got)) return;
            if (!slow(expected, got)) other = true;
            if (slow_lines++ == 0) first_slow_line = test.text;
        });
    if (other || whole.slow_count + slow_lines == 0) return std::nullopt;
    ProofResult proof = prove_for_report(report, *report.reference, report.description);
    if (std::string_view(proof.verdict) != "PROVEN" || !proof.every_string) return std::nullopt;
    report.first_slow = first_slow_line;
    for (const LengthTotals& length : whole.lengths)
        if (length.first_slow) {
            report.first_slow = *length.first_slow;
            break;
        }
    report.slow = whole.slow_count + slow_lines;
    whole.difference_count -= whole.slow_count;
    whole.differences.clear();
    report.comparison = std::move(whole);
    report.stopped = false;
    proof.message += "; so its outcome is right on every string, but it needs more than " +
                     std::to_string(options.max_steps) + " steps on " + quoted_bytes(report.first_slow);
    if (report.slow > 1) proof.message += " and " + counted(report.slow - 1, "more string", "more strings");
    return proof;
}
#endif

int check_against_reference(const Options& options) {
#ifdef CTRSIM_PROVER
    refuse_certificate_over_inputs(options);
#endif
    Machines machines = load_machines(options);
    const Machine& reference = machines.reference;
    const Machine& description = machines.description;
    build_selection(machines.reference);
    build_selection(machines.description);
    std::optional<TestsFile> tests;
    if (options.tests) {
        tests = open_tests(options.tests);
        check_every_line(*tests);
    }
    Report report{options, description, &reference};
    report.alphabet = sorted_symbols(options.alphabet ? *options.alphabet
                                                      : machine_symbols(reference) + machine_symbols(description));
    uint64_t strings = 0;
    if (!count_strings(report.alphabet.size(), options.max_length, strings))
        end_with({"ctrsim-check: too many strings up to length " + std::to_string(options.max_length) + " to count\n",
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
    report.stopped = !options.all && !report.comparison.differences.empty();
#ifdef CTRSIM_PROVER
    if (options.prove) report.proof = prove_over_slow_runs(report, plan, tests);
#endif
    for (const std::string& text : report.comparison.differences) report.cases.push_back(difference(0, text));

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
        if (differ(expected, got) && !(report.slow != 0 && slow(expected, got))) {
            ++report.tests_differences;
            report_case(report, difference(test.line, test.text), out);
            report.stopped = !options.all;
            return;
        }
        if (undecided(expected)) ++report.tests_undecided;
        const CaseStatus status = undecided(expected) ? CaseStatus::undecided : CaseStatus::passed;
        report_case(report, {test.line, test.text, false, std::nullopt, {}, status}, out);
    };
    if (tests) grade_tests(*tests, {}, compare_test);
    if (options.prove && report.differences() == 0) {
#ifdef CTRSIM_PROVER
        if (!report.proof) report.proof = prove_for_report(report, reference, description);
        end_report(report, out);
        return proof_status(*report.proof);
#else
        without_prover();
#endif
    }
    return finish(report, out);
}

int check(int argc, char** argv) {
    set_write_error_status(exit_usage);
    const Options options = parse_command_line(argc, argv);
    if (options.check_certificate) {
#ifdef CTRSIM_PROVER
        return check_certificate_command(options);
#else
        without_prover();
#endif
    }
    return options.reference ? check_against_reference(options) : check_tests(options);
}

}  // namespace

int main(int argc, char** argv) { run_program(check, argc, argv); }
