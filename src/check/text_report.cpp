// The report for a person: one line for each failing case or difference,
// then the totals.
#include <string>
#include <string_view>

#include "check/outcome_text.h"
#include "check/report.h"
#include "check/trace_lines.h"
#include "common/escape.h"

namespace {

// "no difference on 2047 strings up to length 10 and 4 strings of t.tests,
// but 3 undecided: no halt or loop proof of the reference within 1000000
// steps".
std::string comparison_totals(const Report& report) {
    const Options& options = report.options;
    const uint64_t differences = report.differences();
    std::string text = differences == 0 ? "no difference" : counted(differences, "difference", "differences");
    text += " on " + counted(report.comparison.strings, "string", "strings") + " up to length " +
            std::to_string(options.max_length);
    if (options.tests) text += " and " + counted(report.tests_compared, "string", "strings") + " of " + options.tests;
    // Undecided strings follow "no difference" with "but", since they qualify it, and follow a
    // count of differences with a plain comma.
    if (report.undecided() != 0)
        text += (differences == 0 ? ", but " : ", ") + std::to_string(report.undecided()) +
                " undecided: " + undecided_reason(report);
    if (report.slow != 0)
        text += (report.undecided() == 0 ? ", but " : "; ") + std::to_string(report.slow) +
                " slow: no halt or loop proof of the description within " + std::to_string(options.max_steps) +
                " steps, where the reference decides";
    // `written` counts what write_failure printed, so 25 differences with 20 printed end in ", the
    // first 20 listed".
    if (differences > report.written) text += ", the first " + std::to_string(report.written) + " listed";
    return text + "\n";
}

// Needs a comparison: report.reference and c.reference are both dereferenced here. Each trace gets
// the step count of its own machine's run, so the two may differ in length.
void write_traces(const Report& report, const CaseResult& c, Output& out) {
    out_text(out, "trace on the reference " + std::string(report.options.reference) + ":\n");
    write_trace(out, *report.reference, c.text, c.reference->run.steps);
    out_text(out, "trace on " + std::string(report.options.description) + ":\n");
    write_trace(out, report.description, c.text, c.outcome.run.steps);
}

// Raises report.written, which text_case reads against its limit and comparison_totals as the
// number listed.
void write_failure(Report& report, const CaseResult& c, Output& out) {
    out_text(out, case_name(report, c) + ": " + case_message(report, c) + "\n");
    if (report.reference && report.options.trace) write_traces(report, c, out);
    ++report.written;
}

}  // namespace

// The cases already in the report are written without a limit, yet they count towards the one in
// text_case.
void begin_text(Report& report, Output& out) {
    for (const CaseResult& c : report.cases) write_failure(report, c, out);
}

void text_case(Report& report, const CaseResult& c, Output& out) {
    if (c.status != CaseStatus::failed) return;
    // Without a reference every failure is written; with one, those that come once
    // listed_differences have been written are left out here.
    if (!report.reference || report.written < listed_differences) write_failure(report, c, out);
}

void end_text(Report& report, Output& out) {
    if (!report.reference) {
        out_text(out, std::to_string(report.passed) + " passed, " + std::to_string(report.failed) + " failed\n");
    } else if (!report.stopped) {
        // A stopped comparison gets no totals, but a proof, if there is one, is still written
        // below.
        out_text(out, comparison_totals(report));
    }
    if (const auto& proof = report.proof) {
        // A PROVEN verdict that does not cover every string reads "PROVEN where both halt: ".
        const bool partly = std::string_view(proof->verdict) == "PROVEN" && !proof->every_string;
        std::string text = std::string(proof->verdict) + (partly ? " where both halt: " : ": ");
        if (std::string_view(proof->verdict) == "DIFFERENT") {
            text += quoted_bytes(proof->counterexample);
            text += ": ";
        }
        text += proof->message;
        text += '\n';
        if (!proof->detail.empty()) text += "detail: " + proof->detail + '\n';
        out_text(out, text);
        // `expected` must be set because write_traces dereferences it. The temporary case goes
        // straight there, not through write_failure, so report.written stays as it was.
        if (proof->expected && report.options.trace)
            write_traces(report,
                         {0, proof->counterexample, false, proof->expected, *proof->outcome, CaseStatus::failed}, out);
    }
}
