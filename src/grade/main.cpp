// ctrsim-grade --reference REF [--tests TESTS] SUBMISSION...: grades every
// submission against the reference, each in a process of its own, and
// writes a gradebook, with a feedback file for each when asked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "check/outcome_text.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "grade/course.h"
#include "grade/feedback.h"
#include "grade/gradebook.h"
#include "grade/grading.h"
#include "grade/options.h"
#include "grade/pool.h"

namespace {

// The feedback folder, made when it is missing.
int open_feedback_folder(const char* path) {
    if (mkdir(path, 0777) != 0 && errno != EEXIST) {
        end_with({"ctrsim-grade: cannot make " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
    }
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        end_with({"ctrsim-grade: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", exit_usage});
    return fd;
}

// A file named `name` in the folder, never through a link planted there.
bool write_feedback(int folder, const char* folder_path, const std::string& name, const std::string& text) {
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    bool written = fd >= 0;
    for (std::size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && close(fd) != 0) written = false;
    if (!written)
        out_text(standard_error(), "ctrsim-grade: cannot write " + std::string(folder_path) + "/" + name + ": " +
                                       std::strerror(errno) + "\n");
    return written;
}

// The worse of two statuses: a lost point, then an undecided item, then
// everything earned.
int worse(int a, int b) {
    const auto rank = [](int status) { return status == exit_failed ? 2 : status == exit_undecided ? 1 : 0; };
    return rank(a) >= rank(b) ? a : b;
}

int grade(int argc, char** argv) {
    // A gradebook that cannot be written whole is a failure of the run, never
    // a grade: status 2, and a closed pipe is a write error, not a signal.
    set_write_error_status(exit_usage);
    std::signal(SIGPIPE, SIG_IGN);
    const GradeOptions options = parse_grade_command_line(argc, argv);
    const Course course = load_course(options);
    const int folder = options.feedback ? open_feedback_folder(options.feedback) : -1;
    const std::vector<std::string> names =
        folder >= 0 ? feedback_names(options.submissions) : std::vector<std::string>();
    Output& out = standard_output();
    out_text(out, gradebook_head(course));
    int status = exit_passed;
    bool feedback_written = true;

    // A child hands back its status, whether its feedback was written, and
    // its entry of the gradebook.
    const auto work = [&](std::size_t i) {
        Grade grade = grade_submission(course, options.submissions[i]);
        if (folder >= 0) grade.feedback_file = names[i];
        const bool written =
            folder < 0 || write_feedback(folder, options.feedback, names[i], feedback_text(course, grade));
        return std::string(1, static_cast<char>('0' + grade_status(grade))) + (written ? '1' : '0') +
               gradebook_entry(course, grade, i == 0);
    };
    const auto done = [&](std::size_t i, ChildEnd&& end) {
        const bool whole =
            !end.timed_out && WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0 && end.bytes.size() >= 2;
        if (!whole) {
            Grade grade = unfinished_grade(course, options.submissions[i], end);
            if (folder >= 0) grade.feedback_file = names[i];
            out_text(standard_error(), "ctrsim-grade: " + grade.file + ": " + grade.message + "\n");
            if (folder >= 0)
                feedback_written &= write_feedback(folder, options.feedback, names[i], feedback_text(course, grade));
            out_text(out, gradebook_entry(course, grade, i == 0));
            status = worse(status, exit_failed);
            return;
        }
        status = worse(status, end.bytes[0] - '0');
        feedback_written &= end.bytes[1] == '1';
        out_text(out, std::string_view(end.bytes).substr(2));
    };
    run_in_children(options.submissions.size(), options.jobs != 0 ? options.jobs : available_cores(),
                    options.time_limit, work, done);
    out_text(out, gradebook_tail(course));
    return feedback_written ? status : exit_usage;
}

}  // namespace

int main(int argc, char** argv) { run_program(grade, argc, argv); }
