#include "grade/course.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "check/compare.h"
#include "check/outcome_text.h"
#include "check/test_list.h"
#include "common/output.h"
#include "common/read_file.h"
#include "lint/format.h"
#include "lint/lint.h"
#include "reader/load.h"

namespace {

[[noreturn]] void cannot_read(const char* path) {
    end_with({"ctrsim-grade: cannot read " + std::string(path) + ": " + std::strerror(errno) + "\n", 2});
}

void add_lines(Course& course, const char* path, bool hidden) {
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) cannot_read(path);
    std::vector<TestCase> cases;
    std::string error;
    const bool read = read_test_list(in, cases, error);
    std::fclose(in);
    if (!read) end_with({"ctrsim-grade: " + std::string(path) + ": " + error + "\n", 2});
    for (TestCase& c : cases) course.lines.push_back({path, c.line, std::move(c.text), c.expect_accept, hidden, {}});
}

}  // namespace

Course load_course(const GradeOptions& options) {
    std::string bytes, cautions;
    if (!read_file(options.reference, bytes)) cannot_read(options.reference);
    Output caution_out = string_output(cautions);
    Loaded loaded = load_from_bytes(bytes, {nullptr, &caution_out, false});
    if (loaded.failure) {
        std::string text = "ctrsim-grade: the reference " + std::string(options.reference) +
                           " does not load: " + loaded.failure->message;
        for (const Diagnostic& d : lint_description(bytes))
            text += format_diagnostic(d, options.reference, bytes, false);
        end_with({text, loaded.failure->status == 1 ? 3 : 2});
    }
    Course course{options, std::move(loaded.machine), {}, {}};
    build_selection(course.reference);
    course.alphabet = sorted_symbols(options.alphabet ? *options.alphabet : machine_symbols(course.reference));
    uint64_t strings = 0;
    if (!count_strings(course.alphabet.size(), options.max_length, strings))
        end_with(
            {"ctrsim-grade: too many strings up to length " + std::to_string(options.max_length) + " to count\n", 2});
    if (options.tests) add_lines(course, options.tests, false);
    if (options.hidden_tests) add_lines(course, options.hidden_tests, true);
    // The outcomes view the texts, which stay where they are from here on.
    for (GradedLine& line : course.lines) {
        line.reference = run_to_outcome(course.reference, line.text, options.max_steps);
        if (line.reference.verdict == (line.says_accept ? Verdict::accept : Verdict::reject)) continue;
        out_text(standard_error(), "ctrsim-grade: warning: " + std::string(line.file) + ":" +
                                       std::to_string(line.line) + ": the line says " +
                                       (line.says_accept ? "accept" : "reject") + ", the reference gives " +
                                       describe(course.reference, line.reference, options.max_steps) + "\n");
    }
    return course;
}
