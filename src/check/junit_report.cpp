// The report as JUnit XML: one test suite, with one test case per line of
// TESTS, and with a reference first one per length of the enumeration. The
// counts come first, in the suite's attributes, so the test cases are kept
// in a temporary file until the end.
#include <cstdio>
#include <string>
#include <string_view>

#include "check/outcome_text.h"
#include "check/report.h"
#include "common/escape.h"
#include "lint/format.h"

namespace {

// Markup characters as entities. In an attribute, bytes that are not
// printable ASCII become \xHH, since XML 1.0 admits no control characters;
// text between tags (`text`), valid UTF-8 whose only control bytes are
// newlines, keeps them.
std::string xml(std::string_view bytes, bool text = false) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += text ? "\"" : "&quot;"; break;
            case '\'': out += text ? "'" : "&apos;"; break;
            default:
                if ((c >= 0x20 && c < 0x7F) || (text && (c == '\n' || c >= 0x80))) {
                    out += static_cast<char>(c);
                } else {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
        }
    }
    return out;
}

// The start of the document: the suite named after TESTS, or after the
// description (against the reference), with its counts.
std::string document_start(const Options& options, uint64_t tests, uint64_t failures, uint64_t errors,
                           uint64_t skipped) {
    std::string suite = options.tests && !options.reference ? options.tests : options.description;
    if (options.reference) suite += std::string(" against ") + options.reference;
    const std::string counts = "tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) +
                               "\" errors=\"" + std::to_string(errors) + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"ctrsim-check\" " + counts +
           ">\n  <testsuite name=\"" + xml(suite) + "\" " + counts + " skipped=\"" + std::to_string(skipped) + "\">\n";
}

const char* document_end = "  </testsuite>\n</testsuites>\n";

std::string property(const char* name, uint64_t value) {
    return "      <property name=\"" + std::string(name) + "\" value=\"" + std::to_string(value) + "\"/>\n";
}

void spool_text(Report& report, const std::string& text) {
    if (report.spool != nullptr) {
        std::fwrite(text.data(), 1, text.size(), report.spool);
    } else {
        report.memory_spool += text;
    }
}

// One test case: passed with an empty `result`, or holding the element
// `result`, a failure or skipped, counted as such.
void spool_case(Report& report, const std::string& name, const std::string& result, bool failed) {
    std::string text = "    <testcase classname=\"" + xml(report.options.description) + "\" name=\"" + xml(name) + "\"";
    text += result.empty() ? "/>\n" : ">\n      " + result + "\n    </testcase>\n";
    spool_text(report, text);
    ++report.spooled;
    if (!result.empty()) ++(failed ? report.spooled_failures : report.spooled_skipped);
}

std::string failure(const char* type, const std::string& message) {
    return "<failure type=\"" + std::string(type) + "\" message=\"" + xml(message) + "\"/>";
}

std::string skipped(const std::string& message) { return "<skipped message=\"" + xml(message) + "\"/>"; }

const char* not_compared = "not compared: the comparison stopped at the first difference";

// With a reference: each length of the enumeration passes when no string of
// it differs and none is undecided.
void spool_lengths(Report& report) {
    const std::vector<LengthTotals>& lengths = report.comparison.lengths;
    for (std::size_t length = 0; length <= report.options.max_length; ++length) {
        const std::string name = "strings of length " + std::to_string(length);
        if (length >= lengths.size()) {
            spool_case(report, name, skipped(not_compared), false);
            continue;
        }
        const LengthTotals& totals = lengths[length];
        if (totals.differences != 0) {
            const CaseResult* first = nullptr;
            for (const CaseResult& c : report.cases)
                if (c.text.size() == length && first == nullptr) first = &c;
            const std::string count = std::to_string(totals.differences) + " of " + std::to_string(totals.strings) +
                                      (totals.differences == 1 ? " strings differs" : " strings differ");
            if (first == nullptr) {
                spool_case(report, name, failure("DIFFERENCE", count), true);
            } else {
                spool_case(
                    report, name,
                    failure(verdict_name(first->outcome.verdict),
                            case_name(report, *first) + ": " + case_message(report, *first) + " (" + count + ")"),
                    true);
            }
        } else if (totals.undecided != 0) {
            spool_case(report, name,
                       skipped(std::to_string(totals.undecided) + " of " + std::to_string(totals.strings) +
                               " strings undecided: " + undecided_reason(report)),
                       false);
        } else {
            spool_case(report, name, "", false);
        }
    }
}

}  // namespace

void begin_junit(Report& report, Output&) {
    report.spool = std::tmpfile();
    if (report.reference) spool_lengths(report);
}

void junit_case(Report& report, const CaseResult& c, Output&) {
    const std::string name = case_name(report, c);
    switch (c.status) {
        case CaseStatus::passed: spool_case(report, name, "", false); break;
        case CaseStatus::failed:
            spool_case(report, name, failure(verdict_name(c.outcome.verdict), case_message(report, c)), true);
            break;
        case CaseStatus::undecided:
            spool_case(report, name, skipped("undecided: " + undecided_reason(report)), false);
            break;
        case CaseStatus::not_compared: spool_case(report, name, skipped(not_compared), false); break;
    }
}

void end_junit(Report& report, Output& out) {
    const Options& options = report.options;
    // With --prove, the proof is one more case, after the others: passed
    // when proven for every string, failed on a difference, else skipped.
    if (const auto& proof = report.proof) {
        const std::string name = "every string (proof)";
        if (std::string_view(proof->verdict) == "PROVEN" && proof->every_string) {
            spool_case(report, name, "", false);
        } else if (proof->outcome) {
            std::string text = quoted_bytes(proof->counterexample);
            text += ": ";
            text += proof->message;
            spool_case(report, name, failure(verdict_name(proof->outcome->verdict), text), true);
        } else {
            spool_case(report, name, skipped(std::string(proof->verdict) + ": " + proof->message), false);
        }
    }
    std::string text = document_start(options, report.spooled, report.spooled_failures, 0, report.spooled_skipped);
    if (report.reference) {
        text += "    <properties>\n" + property("strings", report.comparison.strings) +
                property("tests", report.tests_compared) + property("differences", report.differences()) +
                property("undecided", report.undecided()) + property("max_length", options.max_length) +
                "    </properties>\n";
    }
    out_text(out, text);
    if (report.spool != nullptr) {
        std::rewind(report.spool);
        char block[65536];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, report.spool)) > 0) out_text(out, std::string_view(block, n));
        std::fclose(report.spool);
        report.spool = nullptr;
    }
    out_text(out, report.memory_spool);
    out_text(out, document_end);
}

void write_junit_refused(const Options& options, const std::vector<Refusal>& refused, Output& out) {
    std::string text = document_start(options, refused.size(), 0, refused.size(), 0);
    for (const Refusal& r : refused) {
        text += "    <testcase classname=\"" + xml(options.description) + "\" name=\"" + xml(r.path) +
                " loads\">\n      <error type=\"refused\" message=\"" + xml(refusal_message(r)) + "\">";
        for (const Diagnostic& d : r.diagnostics) text += xml(format_diagnostic(d, r.path, r.bytes, false), true);
        text += "</error>\n    </testcase>\n";
    }
    out_text(out, text + document_end);
}
