// The gradebook as CSV, one row a submission, for a spreadsheet.
#include <string_view>

#include "common/escape.h"
#include "grade/gradebook.h"
#include "grade/item_text.h"

namespace {

// A field, quoted when it holds a comma, a double quote or a line end, with
// each double quote doubled.
std::string field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string csv_header() { return "file,load,score,maximum,passed,failed,undecided,counterexample,diagnostics\r\n"; }

std::string csv_row(const Grade& grade) {
    std::string row = field(grade.file) + "," + standing_name(grade.standing);
    for (const int count : {grade.score, grade.maximum, grade.passed, grade.failed, grade.undecided}) {
        row += ',';
        row += std::to_string(count);
    }
    row += ',';
    if (grade.counterexample) row += field(quoted_bytes(*grade.counterexample));
    row += ',';
    row += std::to_string(grade.diagnostics.size());
    return row + "\r\n";
}
