// The gradebook as CSV, one row a submission, for a spreadsheet.
#include <string_view>

#include "common/escape.h"
#include "grade/diagnostic_text.h"
#include "grade/gradebook.h"
#include "grade/item_text.h"

namespace {

// A field, quoted when it holds a comma, a double quote or a line end, with
// each double quote doubled. One that begins as a formula does (=, +, -, @,
// a tab, a carriage return) gets a ' before it, so that a spreadsheet shows
// it as text rather than running it.
std::string field(std::string_view text) {
    const bool formula = !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    std::string value(formula ? 1 : 0, '\'');
    value += text;
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string csv_header() {
    return "file,load,score,maximum,passed,failed,undecided,counterexample,errors,warnings,notes,feedback\r\n";
}

std::string csv_row(const Grade& grade) {
    std::string row = field(grade.file) + "," + field(standing_name(grade.standing));
    for (const int count : {grade.score, grade.maximum, grade.passed, grade.failed, grade.undecided}) {
        row += ',';
        row += std::to_string(count);
    }
    row += ',';
    if (grade.counterexample) row += field(quoted_bytes(*grade.counterexample));
    const DiagnosticCounts counts = count_diagnostics(grade.diagnostics);
    for (const std::size_t count : {counts.errors, counts.warnings, counts.notes}) {
        row += ',';
        row += std::to_string(count);
    }
    return row + "," + field(grade.feedback_file) + "\r\n";
}
