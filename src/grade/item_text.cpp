/*
 * Puts the items of a grade into words for the gradebooks. One index runs over the lengths from 0
 * to max_length, then the graded lines, then the proof when it is asked for. Names and hiding are
 * looked up in the course, marks and details in the grade, so the two must hold their items in the
 * same order and number. A detail is chosen by the standing first, then by slowness, then by the
 * mark.
 */
#include "grade/item_text.h"

#include "check/outcome_text.h"
#include "common/escape.h"

// Each outcome is phrased with the machine that gave it. The halves are capped separately, so a
// long expected outcome cannot crowd out the one that was got.
std::string expected_got(const Course& course, const Grade& grade, const Outcome& expected, const Outcome& got) {
    const uint64_t max_steps = course.options.max_steps;
    // A state's name can be as long as the description.
    return "expected " + capped(outcome_phrase(course.reference, expected, max_steps), message_bytes) + ", got " +
           capped(outcome_phrase(grade.machine, got, max_steps), message_bytes);
}

std::string thousands(uint64_t count) {
    std::string digits = std::to_string(count), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one before
        // index 1 (6 left) and index 4 (3 left), giving 1,234,567. The test of i keeps 799950 from
        // starting with a comma.
        if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::size_t character_cut(std::string_view text, std::size_t limit) {
    // Returning here also keeps text[cut] below within the text, since limit is then less than its
    // size.
    if (text.size() <= limit) return text.size();
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // inside a character
    // For the bytes 61 C3 A9 and a limit of 2, text[2] is a continuation byte, so the cut steps
    // back to 1 and the whole character is dropped.
    return cut;
}

// The limit holds for the kept bytes, not for the result: 1,300 ASCII bytes capped at 300 give
// those 300 and then "... (1,000 bytes left out)".
std::string capped(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    const std::size_t cut = character_cut(text, limit);
    return std::string(text.substr(0, cut)) + "... (" + thousands(text.size() - cut) + " bytes left out)";
}

namespace {

std::string undecided_text(const Course& course) {
    return "the reference has no halt or loop proof within " + std::to_string(course.options.max_steps) + " steps";
}

// An item whose only failures are slow runs, after a proof that the outcome
// is right on every string: passed, or failed with --slow-fails.
std::string slow_text(const Course& course, Mark mark, const std::string& where) {
    const std::string steps = "more than " + std::to_string(course.options.max_steps) + " steps on " + where;
    if (mark == Mark::passed) return "correct (proven), but needs " + steps;
    return "the outcome is right (proven), but the run is too slow: it needs " + steps;
}

}  // namespace

const char* mark_name(Mark mark) {
    switch (mark) {
        case Mark::passed: return "passed";
        case Mark::failed: return "failed";
        case Mark::undecided: return "undecided";
    }
    return "";
}

const char* standing_name(Standing standing) {
    switch (standing) {
        case Standing::loaded: return "loaded";
        case Standing::refused: return "refused";
        case Standing::error: return "error";
        case Standing::timed_out: return "timed out";
    }
    return "";
}

// A loaded grade would get "Grading stopped: " as well, so call this only for one that was not
// graded.
const char* message_lead(const Grade& grade) {
    if (grade.standing != Standing::refused) return "Grading stopped: ";
    return grade.unread ? "" : "ctrsim says: ";
}

namespace {

// The most bytes of a line's string in a test's name on the platforms.
constexpr std::size_t shown_string_bytes = 100;

}  // namespace

std::string item_name(const Course& course, std::size_t item) {
    if (item <= course.options.max_length) return "strings of length " + std::to_string(item);
    // Tested before the lines are indexed, because the proof's item lies past the last line.
    if (course.options.prove && item == course.proof_item()) return "every string (proof)";
    // With max_length 3 the lengths take items 0 to 3, so item 4 is lines[0].
    const GradedLine& line = course.lines[item - course.options.max_length - 1];
    // The students on a platform see the tests file, not the grader's folders.
    std::string_view file = line.file;
    const GradebookFormat format = course.options.format;
    if (format != GradebookFormat::gradescope && format != GradebookFormat::prairielearn)
        return std::string(file) + ":" + std::to_string(line.line) + ": " + quoted_bytes(line.text);
    // Without a '/' find_last_of gives npos, and adding 1 wraps it to 0, so the whole name stays;
    // "a/b/tests.txt" loses its first 4 bytes.
    file.remove_prefix(file.find_last_of('/') + 1);
    // A platform's results stay small whatever the lines: a long string is
    // named by its beginning and its length.
    const std::string_view text = line.text;
    if (text.size() <= shown_string_bytes)
        return std::string(file) + ":" + std::to_string(line.line) + ": " + quoted_bytes(text);
    // The text is cut before it is quoted, so no escape is split. The count is the size of the
    // whole string, unlike the one capped gives, which is of the bytes left out.
    return std::string(file) + ":" + std::to_string(line.line) + ": " +
           quoted_bytes(text.substr(0, character_cut(text, shown_string_bytes))) + "... (" + thousands(text.size()) +
           " bytes)";
}

Mark item_mark(const Grade& grade, std::size_t item) {
    // Must come first: a grade that is not loaded has empty lengths and lines, which the code
    // below would index.
    if (grade.standing != Standing::loaded) return Mark::failed;
    const std::size_t lengths = grade.lengths.size();
    // With 4 lengths and 2 lines this is item 6. A grade that holds no proof counts it as failed.
    if (item == lengths + grade.lines.size()) return grade.proof ? grade.proof->mark : Mark::failed;
    return item < lengths ? grade.lengths[item].mark : grade.lines[item - lengths].mark;
}

bool item_hidden(const Course& course, std::size_t item) {
    if (course.options.prove && item == course.proof_item()) return false;
    // The comparison guards the subtraction, which would wrap around for a length.
    return item > course.options.max_length && course.lines[item - course.options.max_length - 1].hidden;
}

namespace {

// Handles every standing but loaded before touching the marks, since only a loaded grade has any.
std::string whole_detail(const Course& course, const Grade& grade, std::size_t item) {
    if (grade.standing == Standing::refused) return "not run: the machine does not load";
    if (grade.standing == Standing::error) return "not run: grading stopped";
    if (grade.standing == Standing::timed_out) return "not run: grading timed out";
    const Mark mark = item_mark(grade, item);
    if (item <= course.options.max_length) {
        const LengthMark& length = grade.lengths[item];
        const LengthTotals& tally = length.tally;
        // Comes before the switch because a slow length can be passed or failed, and neither usual
        // wording fits it. One slow string is just quoted; 3 of 8 read as "3 of 8 strings, the
        // first" and the string.
        if (length.slow)
            return slow_text(course, mark,
                             (tally.slow == 1 ? std::string()
                                              : std::to_string(tally.slow) + " of " +
                                                    counted(tally.strings, "string", "strings") + ", the first ") +
                                 quoted_bytes(*tally.first_slow));
        switch (mark) {
            case Mark::passed:
                return tally.strings == 1 ? "agrees on the 1 string"
                                          : "agrees on all " + counted(tally.strings, "string", "strings");
            // A length fails only with a difference counted, and compare_lengths fills expected
            // and outcome wherever first_difference is set; all three are dereferenced here.
            case Mark::failed:
                return "differs on " + std::to_string(tally.differences) + " of " +
                       counted(tally.strings, "string", "strings") + ", the first " +
                       quoted_bytes(*tally.first_difference) + ": " +
                       expected_got(course, grade, *length.expected, *length.outcome);
            case Mark::undecided:
                return "no difference, but " + undecided_text(course) + " on " + std::to_string(tally.undecided) +
                       " of " + counted(tally.strings, "string", "strings");
        }
    }
    if (course.options.prove && item == course.proof_item()) return grade.proof ? grade.proof->detail : "";
    const std::size_t index = item - course.options.max_length - 1;
    const GradedLine& line = course.lines[index];
    const LineMark& result = grade.lines[index];
    if (result.slow) return slow_text(course, mark, quoted_bytes(line.text));
    switch (mark) {
        case Mark::passed: return std::string("agrees: ") + verdict_name(result.outcome.verdict);
        case Mark::failed: return expected_got(course, grade, line.reference, result.outcome);
        case Mark::undecided: return "undecided: " + undecided_text(course);
    }
    return "";
}

}  // namespace

// The outcomes inside are capped already but the quoted strings are not, so this is what bounds
// the detail of a long string.
std::string item_detail(const Course& course, const Grade& grade, std::size_t item) {
    return capped(whole_detail(course, grade, item), detail_bytes);
}
