#include "grade/feedback.h"

#include <algorithm>
#include <set>

#include "check/outcome_text.h"
#include "check/trace_lines.h"
#include "common/escape.h"
#include "grade/item_text.h"
#include "lint/format.h"

namespace {

std::string points(const Grade& grade) {
    std::string text = std::to_string(grade.score) + " of " + std::to_string(grade.maximum) + " points";
    if (grade.standing == Standing::loaded && grade.score != grade.passed)
        text += " (all or nothing: " + std::to_string(grade.passed) + " of " + std::to_string(grade.maximum) +
                " items passed)";
    return text;
}

// The shortest string that the student may see failing: of the lengths,
// else of the lines that are not hidden.
const std::string* visible_counterexample(const Course& course, const Grade& grade, std::size_t& item) {
    for (item = 0; item < grade.lengths.size(); ++item)
        if (grade.lengths[item].mark == Mark::failed) return &*grade.lengths[item].tally.first_difference;
    for (std::size_t i = 0; i < course.lines.size(); ++i) {
        if (course.lines[i].hidden || grade.lines[i].mark != Mark::failed) continue;
        item = grade.lengths.size() + i;
        return &course.lines[i].text;
    }
    if (grade.proof && grade.proof->difference) {
        item = course.proof_item();
        return &*grade.proof->difference;
    }
    return nullptr;
}

// The steps shown after the one where the traces part.
constexpr std::size_t steps_after_parting = 20;

// Both traces in two columns, ">" before the first step where the
// configurations differ or one run has ended, up to some steps after it.
std::string side_by_side(const Course& course, const Grade& grade, const std::string& text, const Outcome& expected,
                         const Outcome& outcome) {
    const std::vector<TraceLine> left = trace_lines(course.reference, text, expected.run.steps);
    const std::vector<TraceLine> right = trace_lines(grade.machine, text, outcome.run.steps);
    const std::size_t longer = std::max(left.size(), right.size());
    std::size_t part = 0;
    while (part < std::min(left.size(), right.size()) && left[part].configuration == right[part].configuration) ++part;
    const std::size_t rows = std::min(longer, part + steps_after_parting + 1);
    std::size_t width = std::string("the reference").size();
    for (std::size_t step = 0; step < std::min(rows, left.size()); ++step)
        width = std::max(width, trace_line_text(left[step]).size());
    const auto cell = [](const std::vector<TraceLine>& lines, std::size_t step) {
        return step < lines.size() ? trace_line_text(lines[step]) : std::string();
    };
    const auto row = [&](const std::string& mark, const std::string& step, const std::string& a, const std::string& b) {
        std::string line = mark + std::string(5 - std::min<std::size_t>(5, step.size()), ' ') + step + "  " + a;
        if (!b.empty()) line += std::string(width - a.size(), ' ') + "  |  " + b;
        return line + "\n";
    };
    std::string out = row(" ", "step", "the reference", grade.file);
    for (std::size_t step = 0; step < rows; ++step)
        out += row(step == part ? ">" : " ", std::to_string(step), cell(left, step), cell(right, step));
    for (const auto& [lines, steps, who] :
         {std::tuple{&left, expected.run.steps, "the reference"}, {&right, outcome.run.steps, "your machine"}}) {
        const std::size_t shown = std::min(rows, lines->size());
        if (steps + 1 > shown) out += "... " + std::to_string(steps + 1 - shown) + " more steps of " + who + "\n";
    }
    if (part < longer) out += "They part at step " + std::to_string(part) + ".\n";
    return out;
}

// The sections, a blank line between two: the lengths that did not pass,
// the counterexample, the lines that did not pass, the hidden ones counted.
std::string loaded_feedback(const Course& course, const Grade& grade) {
    std::string out = grade.file + ": " + points(grade) + "\n";
    if (grade.passed == grade.maximum && grade.proof) return out + "It " + grade.proof->detail + ".\n";
    if (grade.passed == grade.maximum) {
        return out + "It agrees with the reference on every string up to length " +
               std::to_string(course.options.max_length) + (course.lines.empty() ? "" : " and on every test") + ".\n";
    }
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
        section("The shortest counterexample, " + quoted_bytes(*text) + ": " +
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
    return out;
}

}  // namespace

std::string diagnostics_text(const Grade& grade) {
    std::string out;
    for (const Diagnostic& d : grade.diagnostics) out += format_diagnostic(d, grade.file, grade.bytes, false);
    return out;
}

std::string feedback_text(const Course& course, const Grade& grade) {
    switch (grade.standing) {
        case Standing::loaded: return loaded_feedback(course, grade);
        case Standing::refused: {
            std::string text = grade.file + " does not load: " + points(grade) + "\n\nctrsim says: " + grade.message;
            text += grade.diagnostics.empty() ? "\n" : "\n\n";
            return text + diagnostics_text(grade);
        }
        case Standing::error:
        case Standing::timed_out:
            return grade.file + ": " + points(grade) + "\n\nGrading stopped: " + grade.message + "\n";
    }
    return "";
}

std::vector<std::string> feedback_names(const std::vector<const char*>& paths) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const char* path : paths) {
        std::string base;
        for (const char* p = path; *p != '\0' && base.size() < 200; ++p) {
            const char c = *p;
            const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                              c == '-' || c == '_';
            base += kept ? c : '_';
        }
        base.erase(0, base.find_first_not_of("._"));
        if (base.empty()) base = "submission";
        std::string name = base + ".txt";
        for (int n = 2; !taken.insert(name).second; ++n) name = base + "-" + std::to_string(n) + ".txt";
        names.push_back(std::move(name));
    }
    return names;
}
