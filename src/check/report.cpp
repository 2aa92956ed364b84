/*
 * Holds the wording that the report forms share and passes each stage of a report to the writer
 * for the chosen format. One report runs through begin, a call for each case and end, all with the
 * same Report, which the writers may change to keep counts between calls. The format comes from
 * the options each time, so it must stay the same throughout a run.
 */
#include "check/report.h"

#include "check/outcome_text.h"
#include "common/escape.h"

std::string case_name(const Report& report, const CaseResult& c) {
    std::string name;
    if (c.line != 0) name = std::string(report.options.tests) + ":" + std::to_string(c.line) + ": ";
    name += quoted_bytes(c.text);
    return name;
}

std::string case_message(const Report& report, const CaseResult& c) {
    const uint64_t max_steps = report.options.max_steps;
    // A reference gives a full outcome phrase, while a line of TESTS gives just its word, as it
    // says nothing of where the machine halts.
    const std::string expected = c.reference ? outcome_phrase(*report.reference, *c.reference, max_steps)
                                             : std::string(c.expect_accept ? "ACCEPT" : "REJECT");
    return "expected " + expected + ", got " + outcome_phrase(report.description, c.outcome, max_steps);
}

Verdict expected_verdict(const CaseResult& c) {
    // The reference has to be asked first: `expect_accept` carries no meaning when one is present.
    if (c.reference) return c.reference->verdict;
    return c.expect_accept ? Verdict::accept : Verdict::reject;
}

std::string undecided_reason(const Report& report) {
    return "no halt or loop proof of the reference within " + std::to_string(report.options.max_steps) + " steps";
}

void begin_report(Report& report, Output& out) {
    switch (report.options.format) {
        case Format::text: begin_text(report, out); break;
        case Format::json: begin_json(report, out); break;
        case Format::junit: begin_junit(report, out); break;
    }
}

void report_case(Report& report, const CaseResult& c, Output& out) {
    switch (report.options.format) {
        case Format::text: text_case(report, c, out); break;
        case Format::json: json_case(report, c, out); break;
        case Format::junit: junit_case(report, c, out); break;
    }
}

void end_report(Report& report, Output& out) {
    switch (report.options.format) {
        case Format::text: end_text(report, out); break;
        case Format::json: end_json(report, out); break;
        case Format::junit: end_junit(report, out); break;
    }
}

void write_refused(const Options& options, const std::vector<Refusal>& refused, Output& out) {
    switch (options.format) {
        case Format::text: break;  // ctrsim's message on standard error says it
        case Format::json: write_json_refused(options, refused, out); break;
        case Format::junit: write_junit_refused(options, refused, out); break;
    }
}
