/*
 * Builds the course in stages, giving up at the first stage that fails: the reference is loaded,
 * the tests files are read, the alphabet is settled, the number of strings is checked, and the
 * reference then runs on the graded lines. The order matters, since the alphabet may draw on both
 * the reference and the lines, and the warnings compare outcomes that the runs fill in.
 * make_course hands a failure back, and load_course wraps it to end the program instead.
 */
#include "grade/course.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "check/compare.h"
#include "check/outcome_text.h"
#include "check/refusal.h"
#include "check/test_list.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "lint/format.h"

namespace {

// Reads errno, so it has to be called before anything else can change it; add_lines calls it ahead
// of fclose for that reason.
Failure cannot_read(const char* path) {
    return {"ctrsim-grade: cannot read " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage};
}

// Every line of the file, each malformed one written to `messages`; false
// then. A file that cannot be read sets `failure`.
bool add_lines(Course& course, const char* path, bool hidden, Output& messages, std::optional<Failure>& failure) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) {
        failure = cannot_read(path);
        return false;
    }
    TestReader reader = read_tests_from(in);
    TestCase test;
    TestListError error;
    bool whole = true;
    // A malformed line does not stop the loop, so one run reports them all.
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read == TestRead::test) {
            // The text is copied, but the path is kept as a pointer and must outlive the course.
            course.lines.push_back({path, test.line, std::string(test.text), test.expect_accept, hidden, {}});
        } else {
            out_text(messages, format_test_error(path, error));
            whole = false;
        }
    }
    if (reader.failed) failure = cannot_read(path);
    std::fclose(in);
    return whole && !failure;
}

// Where the word of a line is not the reference's outcome, the teacher's
// files disagree: the reference is followed, and the line is pointed out.
void warn_of_disagreements(const Course& course, Output& messages) {
    for (const GradedLine& line : course.lines) {
        // Only the verdict that matches the word passes silently; a run that neither accepts nor
        // rejects is warned about whichever word the line has.
        if (line.reference.verdict == (line.says_accept ? Verdict::accept : Verdict::reject)) continue;
        out_text(messages, "ctrsim-grade: warning: " + std::string(line.file) + ":" + std::to_string(line.line) +
                               ": the line says " + (line.says_accept ? "accept" : "reject") +
                               ", the reference gives " +
                               describe(course.reference, line.reference, course.options.max_steps) + "\n");
    }
}

// The symbols of a class: those the reference reads and those of the graded
// lines, so that no line holds a symbol the strings never try.
std::string class_symbols(const Course& course) {
    std::string symbols = machine_symbols(course.reference);
    for (const GradedLine& line : course.lines) symbols += line.text;
    return symbols;
}

}  // namespace

std::optional<Course> make_course(const GradeOptions& options, Output& messages, Failure& failure) {
    std::string cautions;
    Output caution_out = string_output(cautions);
    MachineOrRefusal loaded = load_or_refuse(options.reference, caution_out);
    if (loaded.refusal) {
        const Refusal& refusal = *loaded.refusal;
        const std::string head = "ctrsim-grade: the reference " + std::string(options.reference) + " does not load: ";
        std::string diagnostics;
        for (const Diagnostic& d : refusal.diagnostics)
            diagnostics += format_diagnostic(d, refusal.path, refusal.bytes, false);
        failure = {head + refusal.failure.message + diagnostics, refusal.failure.status};
        if (!refusal.failure.on_terminal.empty())
            failure.on_terminal = head + refusal.failure.on_terminal + diagnostics;
        return std::nullopt;
    }
    std::optional<Course> made{Course{options, std::move(loaded.machine), {}, {}}};
    Course& course = *made;
    build_selection(course.reference);
    std::optional<Failure> unread;
    bool whole = true;
    if (options.tests) whole &= add_lines(course, options.tests, false, messages, unread);
    // The hidden file is read even after malformed lines in the first, so both files' errors show
    // together, but not once the first could not be read.
    if (options.hidden_tests && !unread) whole &= add_lines(course, options.hidden_tests, true, messages, unread);
    if (!whole) {
        // For malformed lines the message stays empty, as add_lines has already written them out.
        failure = unread ? *unread : Failure{"", exit_usage};
        return std::nullopt;
    }
    // A given alphabet replaces the collected symbols rather than adding to them. Without one, a
    // reference reading a and b and a test line "ca" give "abc".
    course.alphabet = sorted_symbols(options.alphabet ? *options.alphabet : class_symbols(course));
    if (course.alphabet.empty()) {
        // Lines can exist and still add no symbol, when their texts are all empty.
        failure = {"ctrsim-grade: no symbols to grade on: the reference reads none" +
                       std::string(course.lines.empty() ? "" : " and the tests hold none") +
                       "; give them with --alphabet CHARS\nTry 'ctrsim-grade --help' for more information.\n",
                   exit_usage};
        return std::nullopt;
    }
    uint64_t strings = 0;
    // Only whether the count succeeds matters here; the number is not kept. Two symbols up to
    // length 3 would make 1 + 2 + 4 + 8 = 15.
    if (!count_strings(course.alphabet.size(), options.max_length, strings)) {
        failure = {"ctrsim-grade: too many strings up to length " + std::to_string(options.max_length) + " to count\n",
                   exit_usage};
        return std::nullopt;
    }
    // The outcomes view the texts, which stay where they are from here on.
    for (GradedLine& line : course.lines)
        line.reference = run_to_outcome(course.reference, line.text, options.max_steps);
    warn_of_disagreements(course, messages);
    return made;
}

Course load_course(const GradeOptions& options) {
    Failure failure;
    std::optional<Course> course = make_course(options, standard_error(), failure);
    if (!course) end_with(failure);
    // Moving hands over the vector's storage, so the outcomes' views stay valid; a copy would
    // leave them pointing at texts destroyed on return.
    return std::move(*course);
}
