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

[[noreturn]] void cannot_read(const char* path) {
    end_with({"ctrsim-grade: cannot read " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
}

// Every line of the file, or each malformed one reported; false then.
bool add_lines(Course& course, const char* path, bool hidden) {
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr) cannot_read(path);
    TestReader reader = read_tests_from(in);
    TestCase test;
    TestListError error;
    bool whole = true;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        if (read == TestRead::test) {
            course.lines.push_back({path, test.line, std::string(test.text), test.expect_accept, hidden, {}});
        } else {
            out_text(standard_error(), format_test_error(path, error));
            whole = false;
        }
    }
    if (reader.failed) cannot_read(path);
    std::fclose(in);
    return whole;
}

// Where the word of a line is not the reference's outcome, the teacher's
// files disagree: the reference is followed, and the line is pointed out.
void warn_of_disagreements(const Course& course) {
    for (const GradedLine& line : course.lines) {
        if (line.reference.verdict == (line.says_accept ? Verdict::accept : Verdict::reject)) continue;
        out_text(standard_error(), "ctrsim-grade: warning: " + std::string(line.file) + ":" +
                                       std::to_string(line.line) + ": the line says " +
                                       (line.says_accept ? "accept" : "reject") + ", the reference gives " +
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

Course load_course(const GradeOptions& options) {
    std::string cautions;
    Output caution_out = string_output(cautions);
    MachineOrRefusal loaded = load_or_refuse(options.reference, caution_out);
    if (loaded.refusal) {
        const Refusal& refusal = *loaded.refusal;
        const std::string head = "ctrsim-grade: the reference " + std::string(options.reference) + " does not load: ";
        std::string diagnostics;
        for (const Diagnostic& d : refusal.diagnostics)
            diagnostics += format_diagnostic(d, refusal.path, refusal.bytes, false);
        Failure failure{head + refusal.failure.message + diagnostics, refusal.failure.status};
        if (!refusal.failure.on_terminal.empty())
            failure.on_terminal = head + refusal.failure.on_terminal + diagnostics;
        end_with(failure);
    }
    Course course{options, std::move(loaded.machine), {}, {}};
    build_selection(course.reference);
    bool whole = true;
    if (options.tests) whole &= add_lines(course, options.tests, false);
    if (options.hidden_tests) whole &= add_lines(course, options.hidden_tests, true);
    if (!whole) end_program(exit_usage);
    course.alphabet = sorted_symbols(options.alphabet ? *options.alphabet : class_symbols(course));
    if (course.alphabet.empty()) {
        end_with({"ctrsim-grade: no symbols to grade on: the reference reads none" +
                      std::string(course.lines.empty() ? "" : " and the tests hold none") +
                      "; give them with --alphabet CHARS\nTry 'ctrsim-grade --help' for more information.\n",
                  exit_usage});
    }
    uint64_t strings = 0;
    if (!count_strings(course.alphabet.size(), options.max_length, strings))
        end_with({"ctrsim-grade: too many strings up to length " + std::to_string(options.max_length) + " to count\n",
                  exit_usage});
    // The outcomes view the texts, which stay where they are from here on.
    for (GradedLine& line : course.lines)
        line.reference = run_to_outcome(course.reference, line.text, options.max_steps);
    warn_of_disagreements(course);
    return course;
}
