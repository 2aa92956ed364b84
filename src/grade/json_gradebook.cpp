// The gradebook as one JSON document, every item of every submission.
#include <algorithm>

#include "common/escape.h"
#include "grade/diagnostic_text.h"
#include "grade/gradebook.h"
#include "grade/item_text.h"
#include "grade/json_text.h"

namespace {

// A null pointer becomes a bare null, which a reader can tell from any quoted path.
std::string path_or_null(const char* path) { return path ? json_bytes(path) : "null"; }

// The first diagnostics, as many as the feedback shows.
std::string diagnostics_array(const Grade& grade) {
    std::string out = "[";
    for (std::size_t i = 0; i < std::min(grade.diagnostics.size(), shown_diagnostics_most); ++i) {
        const Diagnostic& d = grade.diagnostics[i];
        if (out.size() > 1) out += ", ";
        // A diagnostic of the whole file has no place in it, as ctrsim-check writes it.
        const bool placed = d.line != 0;
        // The message is capped before it is escaped, so the cut cannot split an escape; the
        // escaped text may be longer than message_bytes.
        out += "{\"line\": " + (placed ? std::to_string(d.line) : std::string("null")) +
               ", \"column\": " + (placed ? std::to_string(d.column) : std::string("null")) + ", \"severity\": \"" +
               severity_name(d.severity) + "\", \"message\": " + json_text(capped(d.message, message_bytes)) + "}";
    }
    return out + "]";
}

// Walks every item of the course, whatever the standing: for a submission that did not load,
// item_mark answers failed and item_detail says why it was not run, so each submission lists the
// same items.
std::string items_array(const Course& course, const Grade& grade) {
    std::string out = "[";
    for (std::size_t item = 0; item < static_cast<std::size_t>(course.items()); ++item) {
        const Mark mark = item_mark(grade, item);
        out += item == 0 ? "\n        " : ",\n        ";
        // Points are those of the item alone. Under all_or_nothing, 9 passed items of 10 still
        // show 1 point each while the submission's score is 0.
        out += "{\"name\": " + json_bytes(item_name(course, item)) + ", \"result\": \"" + mark_name(mark) +
               "\", \"points\": " + (mark == Mark::passed ? "1" : "0") +
               ", \"detail\": " + json_bytes(item_detail(course, grade, item)) + "}";
    }
    return out + "\n      ]";
}

}  // namespace

// For JSON this leaves the object and its "submissions" array open; gradebook_entry fills the
// array and gradebook_tail closes both.
std::string gradebook_head(const Course& course) {
    const GradeOptions& options = course.options;
    switch (options.format) {
        case GradebookFormat::csv: return csv_header();
        case GradebookFormat::json:
            return "{\n  \"reference\": " + json_bytes(options.reference) +
                   ",\n  \"tests\": " + path_or_null(options.tests) +
                   ",\n  \"hidden_tests\": " + path_or_null(options.hidden_tests) +
                   ",\n  \"alphabet\": " + json_bytes(course.alphabet) +
                   ",\n  \"max_length\": " + std::to_string(options.max_length) +
                   ",\n  \"max_steps\": " + std::to_string(options.max_steps) +
                   ",\n  \"all_or_nothing\": " + (options.all_or_nothing ? "true" : "false") +
                   ",\n  \"maximum\": " + std::to_string(course.items()) + ",\n  \"submissions\": [";
        // Here each entry is a document of its own, so nothing may stand before it.
        case GradebookFormat::gradescope:
        case GradebookFormat::prairielearn: return "";
    }
    return "";
}

// The other formats return from the switch; only JSON goes on below it.
std::string gradebook_entry(const Course& course, const Grade& grade, bool first) {
    switch (course.options.format) {
        case GradebookFormat::csv: return csv_row(grade);
        case GradebookFormat::gradescope: return gradescope_results(course, grade);
        case GradebookFormat::prairielearn: return prairielearn_results(course, grade);
        case GradebookFormat::json: break;
    }
    const DiagnosticCounts counts = count_diagnostics(grade.diagnostics);
    // The comma is written before an entry rather than after it, so no entry has to know whether
    // another follows. `first` must be true for exactly the first one, or the array is not valid
    // JSON.
    std::string out = first ? "\n    {" : ",\n    {";
    // An absent counterexample is null, while the empty string as counterexample is a quoted empty
    // string; the test is on the optional, not on its text. The message is null for a loaded
    // submission.
    out += "\"file\": " + json_bytes(grade.file) + ", \"load\": \"" + standing_name(grade.standing) +
           "\", \"score\": " + std::to_string(grade.score) + ", \"maximum\": " + std::to_string(grade.maximum) +
           ", \"passed\": " + std::to_string(grade.passed) + ", \"failed\": " + std::to_string(grade.failed) +
           ", \"undecided\": " + std::to_string(grade.undecided) +
           ", \"counterexample\": " + (grade.counterexample ? json_bytes(*grade.counterexample) : "null") +
           ", \"errors\": " + std::to_string(counts.errors) + ", \"warnings\": " + std::to_string(counts.warnings) +
           ", \"notes\": " + std::to_string(counts.notes) +
           ", \"feedback\": " + (grade.feedback_file.empty() ? "null" : json_bytes(grade.feedback_file)) +
           ",\n      \"message\": " +
           (grade.standing == Standing::loaded ? "null" : json_text(capped(grade.message, message_bytes))) +
           ",\n      \"diagnostics\": " + diagnostics_array(grade) +
           ",\n      \"items\": " + items_array(course, grade);
    return out + "}";
}

// Closes what gradebook_head opened; with no entry between them the array is empty and the
// document still valid.
std::string gradebook_tail(const Course& course) {
    return course.options.format == GradebookFormat::json ? "\n  ]\n}\n" : "";
}
