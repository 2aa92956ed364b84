#include "grade/feedback.h"

#include <algorithm>
#include <tuple>

#include "check/outcome_text.h"
#include "check/trace_lines.h"
#include "common/escape.h"
#include "grade/diagnostic_text.h"
#include "grade/item_text.h"
#include "grade/json_text.h"

namespace {

std::string points(const Grade& grade) {
    std::string text = std::to_string(grade.score) + " of " + std::to_string(grade.maximum) + " points";
    // For a loaded submission the two differ only under all-or-nothing scoring. With 7 of 9 items
    // passed the text reads "0 of 9 points (all or nothing: 7 of 9 items passed)".
    if (grade.standing == Standing::loaded && grade.score != grade.passed)
        text += " (all or nothing: " + std::to_string(grade.passed) + " of " + std::to_string(grade.maximum) +
                " items passed)";
    return text;
}

// The shortest string that the student may see failing: of the lengths,
// else of the lines that are not hidden.
const std::string* visible_counterexample(const Course& course, const Grade& grade, std::size_t& item) {
    // Lengths are visited in increasing order, so the first failed one holds the shortest string.
    // Reading first_difference without a check relies on a failed length having at least one
    // difference.
    for (item = 0; item < grade.lengths.size(); ++item)
        if (grade.lengths[item].mark == Mark::failed) return &*grade.lengths[item].tally.first_difference;
    for (std::size_t i = 0; i < course.lines.size(); ++i) {
        // Grade::counterexample may come from a hidden line, which is why the search is made again
        // here with those lines left out. Lines are taken in file order, not by length.
        if (course.lines[i].hidden || grade.lines[i].mark != Mark::failed) continue;
        item = grade.lengths.size() + i;
        return &course.lines[i].text;
    }
    if (grade.proof && grade.proof->difference) {
        item = course.proof_item();
        return &*grade.proof->difference;
    }
    // `item` has no meaning for the caller when null is returned.
    return nullptr;
}

// The steps shown after the one where the traces part.
constexpr std::size_t steps_after_parting = 20;
// The most bytes of one trace line shown, and of the trace lines of one
// run held while the feedback is written: a state's name can be as long as
// the description, and a run with long names shows fewer steps.
constexpr std::size_t trace_line_bytes = 300;
constexpr std::size_t trace_bytes = std::size_t(32) << 20;
// The most bytes of one feedback text.
constexpr std::size_t feedback_bytes = std::size_t(256) << 10;

// The trace of the run of `steps` steps on `text`, as many of its lines
// as trace_bytes holds.
std::vector<TraceLine> held_trace(const Machine& machine, const std::string& text, uint64_t steps) {
    std::size_t longest = 0;
    for (const uint32_t length : machine.name_lengths) longest = std::max<std::size_t>(longest, length);
    return trace_lines(machine, text, std::min<uint64_t>(steps, trace_bytes / (longest + text.size() + 64)));
}

// A trace line as the feedback shows it, its configuration capped.
std::string shown_step(const TraceLine& line) {
    return trace_line_text({capped(shown_text(line.configuration), trace_line_bytes), line.line});
}

// Both traces in two columns, ">" before the first step where the
// configurations differ or one run has ended, up to some steps after it.
std::string side_by_side(const Course& course, const Grade& grade, const std::string& text, const Outcome& expected,
                         const Outcome& outcome) {
    const std::vector<TraceLine> left = held_trace(course.reference, text, expected.run.steps);
    const std::vector<TraceLine> right = held_trace(grade.machine, text, outcome.run.steps);
    const std::size_t longer = std::max(left.size(), right.size()), shorter = std::min(left.size(), right.size());
    std::size_t part = 0;
    while (part < shorter && left[part].configuration == right[part].configuration) ++part;
    // Where the shorter trace ends with its run, the runs part there; where
    // it was cut short, what comes next is not known.
    const bool whole = left.size() == shorter ? shorter == expected.run.steps + 1 : shorter == outcome.run.steps + 1;
    const bool parted = part < shorter || (part < longer && whole);
    const std::size_t rows = std::min(longer, part + steps_after_parting + 1);
    std::size_t width = std::string("the reference").size();
    for (std::size_t step = 0; step < std::min(rows, left.size()); ++step)
        width = std::max(width, shown_step(left[step]).size());
    const auto cell = [](const std::vector<TraceLine>& lines, std::size_t step) {
        return step < lines.size() ? shown_step(lines[step]) : std::string();
    };
    const auto row = [&](const std::string& mark, const std::string& step, const std::string& a, const std::string& b) {
        std::string line = mark + std::string(5 - std::min<std::size_t>(5, step.size()), ' ') + step + "  " + a;
        if (!b.empty()) line += std::string(width - a.size(), ' ') + "  |  " + b;
        return line + "\n";
    };
    std::string out = row(" ", "step", "the reference", capped(grade.file, message_bytes));
    for (std::size_t step = 0; step < rows; ++step)
        out += row(parted && step == part ? ">" : " ", std::to_string(step), cell(left, step), cell(right, step));
    for (const auto& [lines, steps, who] :
         {std::tuple{&left, expected.run.steps, "the reference"}, {&right, outcome.run.steps, "your machine"}}) {
        const std::size_t shown = std::min(rows, lines->size());
        if (steps + 1 > shown) out += "... " + std::to_string(steps + 1 - shown) + " more steps of " + who + "\n";
    }
    if (parted) out += "They part at step " + std::to_string(part) + ".\n";
    return out;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += text;
    return out;
}

// What did not pass, each section after a blank line: the lengths, the
// counterexample, the lines, the hidden ones counted, the proof.
void add_failures(const Course& course, const Grade& grade, std::string& out) {
    const auto section = [&out](const std::string& text) {
        if (!text.empty()) out += "\n" + text;
    };
    std::string lengths;
    for (std::size_t item = 0; item < grade.lengths.size(); ++item)
        if (grade.lengths[item].mark != Mark::passed)
            lengths += item_name(course, item) + ": " + item_detail(course, grade, item) + "\n";
    section(lengths);
    std::size_t item = 0;
    if (const std::string* text = visible_counterexample(course, grade, item)) {
        const bool of_length = item < grade.lengths.size();
        const bool of_proof = grade.proof && item == course.proof_item();
        const Outcome& expected = of_proof    ? *grade.proof->expected
                                  : of_length ? *grade.lengths[item].expected
                                              : course.lines[item - grade.lengths.size()].reference;
        const Outcome& outcome = of_proof    ? *grade.proof->outcome
                                 : of_length ? *grade.lengths[item].outcome
                                             : grade.lines[item - grade.lengths.size()].outcome;
        section("The shortest counterexample, " + capped(quoted_bytes(*text), detail_bytes) + ": " +
                expected_got(course, grade, expected, outcome) + "\n" +
                side_by_side(course, grade, *text, expected, outcome));
    }
    std::string lines;
    int hidden = 0;
    for (std::size_t i = 0; i < course.lines.size(); ++i) {
        if (grade.lines[i].mark == Mark::passed) continue;
        if (course.lines[i].hidden) {
            ++hidden;
            continue;
        }
        const std::size_t line_item = grade.lengths.size() + i;
        lines += item_name(course, line_item) + ": " + item_detail(course, grade, line_item) + "\n";
    }
    if (!lines.empty()) section("Tests that did not pass:\n" + lines);
    if (hidden != 0) section(counted(hidden, "hidden test", "hidden tests") + " did not pass.\n");
    if (grade.proof && grade.proof->mark != Mark::passed) {
        const std::size_t proof = course.proof_item();
        section(item_name(course, proof) + ": " + item_detail(course, grade, proof) + "\n");
    }
}

// The items that passed only by the proof, their runs too slow: said, so
// that the student sees it; a hidden line counted, not shown.
void add_slow_passes(const Course& course, const Grade& grade, std::string& out) {
    std::string items;
    int hidden = 0;
    for (std::size_t item = 0; item < grade.lengths.size() + grade.lines.size(); ++item) {
        const bool of_length = item < grade.lengths.size();
        const bool slow = of_length ? grade.lengths[item].slow : grade.lines[item - grade.lengths.size()].slow;
        if (!slow || item_mark(grade, item) != Mark::passed) continue;
        if (item_hidden(course, item))
            ++hidden;
        else
            items += item_name(course, item) + ": " + item_detail(course, grade, item) + "\n";
    }
    if (hidden != 0) items += counted(hidden, "hidden test", "hidden tests") + ": correct (proven), but too slow\n";
    if (!items.empty()) out += "\nRight by the proof, but slow:\n" + items;
}

// The score, what did not pass, then ctrsim-lint's remarks.
std::string loaded_feedback(const Course& course, const Grade& grade) {
    std::string out = grade.file + ": " + points(grade) + "\n";
    if (grade.passed == grade.maximum && grade.proof) {
        out += "It " + grade.proof->detail + ".\n";
    } else if (grade.passed == grade.maximum) {
        out += "It agrees with the reference on every string up to length " +
               std::to_string(course.options.max_length) + (course.lines.empty() ? "" : " and on every test") + ".\n";
    } else {
        add_failures(course, grade, out);
    }
    add_slow_passes(course, grade, out);
    if (!grade.diagnostics.empty())
        out += "\nctrsim-lint's remarks, which cost no points:\n" + joined(shown_diagnostics(grade));
    return out;
}

std::string whole_feedback(const Course& course, const Grade& grade) {
    switch (grade.standing) {
        case Standing::loaded: return loaded_feedback(course, grade);
        case Standing::refused: {
            std::string text = grade.file + (grade.unread ? " cannot be read: " : " does not load: ") + points(grade) +
                               "\n\n" + message_lead(grade) + capped(grade.message, message_bytes) + "\n";
            const std::vector<std::string> diagnostics = shown_diagnostics(grade);
            return diagnostics.empty() ? text : text + "\n" + joined(diagnostics);
        }
        case Standing::error:
        case Standing::timed_out:
            return grade.file + ": " + points(grade) + "\n\n" + message_lead(grade) +
                   capped(grade.message, message_bytes) + "\n";
    }
    return "";
}

}  // namespace

std::string feedback_text(const Course& course, const Grade& grade) {
    std::string text = shown_text(whole_feedback(course, grade));
    if (text.size() <= feedback_bytes) return text;
    const std::size_t cut = text.rfind('\n', feedback_bytes - 1) + 1;  // after the last whole line, or 0
    return text.substr(0, cut) + "... (" + thousands(text.size() - cut) + " more bytes of feedback left out)\n";
}
