// The report as JUnit XML: one test suite, with one test case per line of
// TESTS, or with a reference one per string that differs.
#include <string>
#include <string_view>

#include "check/outcome_text.h"
#include "check/report.h"

namespace {

// Text for an attribute: markup characters as entities, and bytes that are
// not printable ASCII as \xHH, since XML 1.0 admits no control characters.
std::string xml(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (c >= 0x20 && c < 0x7F) {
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

std::string property(const char* name, uint64_t value) {
    return "      <property name=\"" + std::string(name) + "\" value=\"" + std::to_string(value) + "\"/>\n";
}

}  // namespace

void write_junit(const Report& report, Output& out) {
    const Options& options = report.options;
    std::string suite = options.tests && !report.reference ? options.tests : options.description;
    if (report.reference) suite += std::string(" against ") + options.reference;
    const std::string tests = std::to_string(report.cases.size());
    const std::string failures = std::to_string(report.reference ? report.cases.size() : report.failed);
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"ctrsim-check\" tests=\"" +
                       tests + "\" failures=\"" + failures + "\" errors=\"0\">\n  <testsuite name=\"" + xml(suite) +
                       "\" tests=\"" + tests + "\" failures=\"" + failures + "\" errors=\"0\" skipped=\"0\">\n";
    if (report.reference) {
        text += "    <properties>\n" + property("strings", report.comparison.strings) +
                property("tests", report.tests_compared) + property("differences", report.differences()) +
                property("undecided", report.undecided()) + property("max_length", options.max_length) +
                "    </properties>\n";
    }
    out_text(out, text);
    const std::string classname = xml(options.description);
    for (const CaseResult& c : report.cases) {
        text = "    <testcase classname=\"" + classname + "\" name=\"" + xml(case_name(report, c)) + "\"";
        if (c.passed) {
            text += "/>\n";
        } else {
            text += ">\n      <failure type=\"" + std::string(verdict_name(c.outcome.verdict)) + "\" message=\"" +
                    xml(case_message(report, c)) + "\"/>\n    </testcase>\n";
        }
        out_text(out, text);
    }
    out_text(out, "  </testsuite>\n</testsuites>\n");
}
