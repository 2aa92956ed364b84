// The results files of the autograding platforms, for one submission:
// Gradescope's results.json and PrairieLearn's external grader results.
#include <charconv>

#include "grade/diagnostic_text.h"
#include "grade/feedback.h"
#include "grade/gradebook.h"
#include "grade/item_text.h"
#include "grade/json_text.h"

namespace {

// On PrairieLearn every test shows at once: a hidden line is named by its
// number alone, and says only whether it passed.
std::string hidden_name(const Course& course, std::size_t item) {
    int number = 0;
    for (std::size_t i = course.options.max_length + 1; i <= item; ++i) number += item_hidden(course, i);
    return "hidden test " + std::to_string(number);
}

std::string fraction(int score, int maximum) {
    char text[32];
    const double value = static_cast<double>(score) / maximum;
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::string gradescope_results(const Course& course, const Grade& grade) {
    std::string out = "{\n  \"score\": " + std::to_string(grade.score) +
                      ",\n  \"output\": " + json_text(feedback_text(course, grade)) + ",\n  \"tests\": [";
    for (std::size_t item = 0; item < static_cast<std::size_t>(course.items()); ++item) {
        const bool passed = item_mark(grade, item) == Mark::passed;
        out += item == 0 ? "\n    " : ",\n    ";
        out += "{\"name\": " + json_text(item_name(course, item)) + ", \"score\": " + (passed ? "1" : "0") +
               ", \"max_score\": 1, \"status\": \"" + (passed ? "passed" : "failed") +
               "\", \"output\": " + json_text(item_detail(course, grade, item)) + ", \"visibility\": \"" +
               (item_hidden(course, item) ? "after_due_date" : "visible") + "\"}";
    }
    return out + "\n  ]\n}\n";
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
    std::string out = "{\n  \"gradable\": true,\n  \"score\": " + fraction(grade.score, grade.maximum) +
                      ",\n  \"message\": " + message + ",\n  \"tests\": [";
    for (std::size_t item = 0; item < static_cast<std::size_t>(course.items()); ++item) {
        const Mark mark = item_mark(grade, item);
        const bool hidden = item_hidden(course, item);
        out += item == 0 ? "\n    " : ",\n    ";
        out += "{\"name\": " + json_text(hidden ? hidden_name(course, item) : item_name(course, item)) +
               ", \"points\": " + (mark == Mark::passed ? "1" : "0") + ", \"max_points\": 1, \"message\": " +
               json_text(hidden ? mark_name(mark) : item_detail(course, grade, item)) + ", \"output\": \"\"}";
    }
    return out + "\n  ]\n}\n";
}
