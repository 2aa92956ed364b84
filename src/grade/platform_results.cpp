// The results files of the autograding platforms, for one submission:
// Gradescope's results.json and PrairieLearn's external grader results.
#include <array>
#include <charconv>

#include "grade/diagnostic_text.h"
#include "grade/feedback.h"
#include "grade/gradebook.h"
#include "grade/item_text.h"
#include "grade/json_text.h"

namespace {

// The most bytes of one platform document: PrairieLearn keeps results
// under 1 MB, and a page of tens of thousands of tests helps no student.
// Tests lines that would pass it are folded into one entry for the public
// lines and one for the hidden, with their points summed.
constexpr std::size_t document_bytes = 900 * 1024;
// Kept free for the folded entries and the proof's.
constexpr std::size_t folded_reserve = 3 * detail_bytes + 1024;

std::string fraction(int score, int maximum) {
    char text[32];
    // The cast keeps this from being an integer division: 7 of 14 gives 0.5, not 0. to_chars
    // writes the shortest text that reads back as the same double, with a point in any locale, and
    // 32 bytes hold it. The maximum must not be 0, as JSON has no nan or inf.
    const double value = static_cast<double>(score) / maximum;
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The tests lines left out of a document, public or hidden.
struct Folded {
    int count = 0;
    int passed = 0;
    int failed = 0;
    std::size_t first_failed = 0;  // an item, when failed > 0
};

// One platform's entry of a test: its name, points, maximum, whether it
// is hidden, and what happened.
using Entry = std::string (*)(const std::string& name, int points, int maximum, bool hidden, const std::string& detail);

std::string gradescope_entry(const std::string& name, int points, int maximum, bool hidden, const std::string& detail) {
    return "{\"name\": " + json_text(name) + ", \"score\": " + std::to_string(points) +
           ", \"max_score\": " + std::to_string(maximum) + ", \"status\": \"" +
           (points == maximum ? "passed" : "failed") + "\", \"output\": " + json_text(detail) + ", \"visibility\": \"" +
           (hidden ? "after_due_date" : "visible") + "\"}";
}

std::string prairielearn_entry(const std::string& name, int points, int maximum, bool, const std::string& detail) {
    return "{\"name\": " + json_text(name) + ", \"points\": " + std::to_string(points) +
           ", \"max_points\": " + std::to_string(maximum) + ", \"message\": " + json_text(detail) +
           ", \"output\": \"\"}";
}

// "the other 12,990 tests lines": 12,980 passed, 10 failed, the first ...
// A hidden line is named by nothing but its count.
std::string folded_entry(const Course& course, const Grade& grade, const Folded& folded, bool hidden, Entry entry) {
    const std::string name = "the other " + thousands(folded.count) + (hidden ? " hidden tests lines" : " tests lines");
    std::string detail = thousands(folded.passed) + " passed, " + thousands(folded.failed) + " failed, " +
                         thousands(folded.count - folded.passed - folded.failed) + " undecided";
    if (folded.failed > 0 && !hidden)
        detail += "; the first failed: " + item_name(course, folded.first_failed) + ": " +
                  item_detail(course, grade, folded.first_failed);
    return entry(name, folded.passed, folded.count, hidden, capped(detail, detail_bytes));
}

// The tests array: an entry for each item while the document stays under
// document_bytes, then the folded lines, then the proof's item. On
// PrairieLearn every test shows at once: a hidden line is named by its
// number alone, and says only whether it passed.
std::string tests_array(const Course& course, const Grade& grade, std::size_t used, Entry entry,
                        bool hidden_by_number) {
    std::string out = "[";
    const auto add = [&](const std::string& text) { out += (out.size() == 1 ? "\n    " : ",\n    ") + text; };
    const std::size_t lines_end = course.options.max_length + 1 + course.lines.size();
    std::array<Folded, 2> folded;  // public, hidden
    bool folding = false;
    int hidden_number = 0;
    for (std::size_t item = 0; item < lines_end; ++item) {
        const Mark mark = item_mark(grade, item);
        const bool hidden = item_hidden(course, item);
        hidden_number += hidden;
        // The lengths are at most 129 entries: never folded.
        if (!folding || item <= course.options.max_length) {
            const bool by_number = hidden && hidden_by_number;
            const std::string text =
                entry(by_number ? "hidden test " + std::to_string(hidden_number) : item_name(course, item),
                      mark == Mark::passed, 1, hidden,
                      by_number ? std::string(mark_name(mark)) : item_detail(course, grade, item));
            folding =
                item > course.options.max_length && used + out.size() + text.size() + folded_reserve > document_bytes;
            if (!folding) {
                add(text);
                continue;
            }
        }
        Folded& f = folded[hidden];
        ++f.count;
        f.passed += mark == Mark::passed;
        if (mark == Mark::failed && f.failed++ == 0) f.first_failed = item;
    }
    for (bool hidden : {false, true})
        if (folded[hidden].count > 0) add(folded_entry(course, grade, folded[hidden], hidden, entry));
    if (course.options.prove) {
        const std::size_t item = course.proof_item();
        add(entry(item_name(course, item), item_mark(grade, item) == Mark::passed, 1, false,
                  item_detail(course, grade, item)));
    }
    return out + "\n  ]";
}

}  // namespace

std::string gradescope_results(const Course& course, const Grade& grade) {
    const std::string head = "{\n  \"score\": " + std::to_string(grade.score) +
                             ",\n  \"output\": " + json_text(feedback_text(course, grade)) + ",\n  \"tests\": ";
    return head + tests_array(course, grade, head.size(), gradescope_entry, false) + "\n}\n";
}

std::string prairielearn_results(const Course& course, const Grade& grade) {
    const std::string message = json_text(feedback_text(course, grade));
    if (grade.standing != Standing::loaded) {
        // Not gradable: the student loses no attempt.
        std::string errors = "[";
        errors += json_text(message_lead(grade) + capped(grade.message, message_bytes));
        for (const std::string& d : shown_diagnostics(grade)) errors += ",\n    " + json_text(d);
        return "{\n  \"gradable\": false,\n  \"score\": 0,\n  \"format_errors\": " + errors +
               "],\n  \"message\": " + message + "\n}\n";
    }
    const std::string head = "{\n  \"gradable\": true,\n  \"score\": " + fraction(grade.score, grade.maximum) +
                             ",\n  \"message\": " + message + ",\n  \"tests\": ";
    return head + tests_array(course, grade, head.size(), prairielearn_entry, true) + "\n}\n";
}
