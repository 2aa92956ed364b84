/*
 * Grades a list of submissions for a Python caller and returns the gradebook and the messages as a
 * pair of bytes. The call is copied into options, a course is made from them, and each submission
 * is graded in a child whose text is joined between the gradebook's head and tail. When no course
 * can be made, the messages and the failure become a ValueError instead.
 */
#include "python/grade_call.h"

#include <sys/wait.h>

#include "check/outcome_text.h"
#include "common/output.h"
#include "grade/course.h"
#include "grade/gradebook.h"
#include "grade/grading.h"
#include "grade/options.h"
#include "grade/pool.h"
#include "python/stop_on_signal.h"

namespace py = pybind11;

namespace {

// The c_str() pointers point into `call`, which has to outlive the options and the course made
// from them. A null pointer stands for tests not given.
GradeOptions grade_options(const GradeCall& call) {
    GradeOptions options;
    options.reference = call.reference.c_str();
    options.tests = call.tests ? call.tests->c_str() : nullptr;
    options.hidden_tests = call.hidden_tests ? call.hidden_tests->c_str() : nullptr;
    options.alphabet = call.alphabet;
    options.max_length = call.max_length;
    options.max_steps = call.max_steps;
    options.jobs = call.jobs;
    options.time_limit = call.time_limit;
    options.all_or_nothing = call.all_or_nothing;
    options.prove = call.prove;
    options.slow_fails = call.slow_fails;
    for (const std::string& path : call.submissions) options.submissions.push_back(path.c_str());
    return options;
}

[[noreturn]] void refuse(const Failure& failure, const std::string& messages) {
    std::string text = messages + failure.message;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    throw py::value_error(text);
}

// The gradebook's entries, each from the child that graded it; a child that
// crashed or ran past its time gets the row ctrsim-grade gives it.
std::string grade_class(const Course& course, std::string& messages) {
    const GradeOptions& options = course.options;
    std::string book = gradebook_head(course);
    const auto work = [&](std::size_t i) {
        return gradebook_entry(course, grade_submission(course, options.submissions[i]), i == 0);
    };
    const auto done = [&](std::size_t i, ChildEnd&& end) {
        // The exit status means something only after a normal exit, hence the order of the tests.
        // Bytes from a child that failed or timed out are dropped whole, so no partial entry gets
        // into the book.
        if (!end.timed_out && WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) {
            book += end.bytes;
            return;
        }
        const Grade grade = unfinished_grade(course, options.submissions[i], end);
        messages += "ctrsim-grade: " + grade.file + ": " + grade.message + "\n";
        book += gradebook_entry(course, grade, i == 0);
    };
    // Zero jobs means as many as there are available cores.
    run_in_children(options.submissions.size(), options.jobs != 0 ? options.jobs : available_cores(),
                    options.time_limit, work, done);
    return book + gradebook_tail(course);
}

}  // namespace

py::tuple grade_call(const GradeCall& call) {
    const GradeOptions options = grade_options(call);
    std::string messages;
    Failure failure;
    std::string book;
    // Nothing in here touches a Python object: the exception and the bytes are made after it
    // returns.
    const bool made = without_gil([&] {
        Output message_out = string_output(messages);
        std::optional<Course> course = make_course(options, message_out, failure);
        // Flushed before the course is tested, so that refuse has the messages too, and before
        // grade_class appends to the same string.
        out_flush(message_out);
        if (!course) return false;
        book = grade_class(*course, messages);
        return true;
    });
    if (!made) refuse(failure, messages);
    return py::make_tuple(py::bytes(book), py::bytes(messages));
}
