#include "check/report.h"

#include "check/outcome_text.h"
#include "common/escape.h"

std::string case_name(const Report& report, const CaseResult& c) {
    std::string name;
    if (c.line != 0) name = std::string(report.options.tests) + ":" + std::to_string(c.line) + ": ";
    name += '"';
    name += escape_bytes(c.text);
    name += '"';
    return name;
}

std::string case_message(const Report& report, const CaseResult& c) {
    const uint64_t max_steps = report.options.max_steps;
    const std::string expected = c.reference ? describe(*report.reference, *c.reference, max_steps)
                                             : std::string(c.expect_accept ? "ACCEPT" : "REJECT");
    return "expected " + expected + ", got " + describe(report.description, c.outcome, max_steps);
}

Verdict expected_verdict(const CaseResult& c) {
    if (c.reference) return c.reference->verdict;
    return c.expect_accept ? Verdict::accept : Verdict::reject;
}
