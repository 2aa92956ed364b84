#include "dot/graphviz.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/exit_status.h"

namespace {

Failure cannot_run(int error) {
    return {std::string("ctrsim-dot: cannot run Graphviz's dot: ") + std::strerror(error) +
                " (install Graphviz, or give the layout with --layout)\n",
            exit_usage};
}

void close_both(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

// Makes `fd` the child's descriptor `target`, open across the exec. A pipe
// may already have that number when this program was started without it.
bool give_as(int fd, int target) {
    if (fd != target) return dup2(fd, target) >= 0;
    return fcntl(fd, F_SETFD, 0) >= 0;
}

// Writes `drawing` to `in` while reading `out` until dot closes it, so that
// neither side waits for the other with a full pipe.
bool exchange(int in, int out, std::string_view drawing, std::string& plain) {
    bool writing = true;
    if (drawing.empty()) {
        close(in);
        writing = false;
    }
    char buffer[65536];
    for (;;) {
        pollfd fds[2] = {{out, POLLIN, 0}, {writing ? in : -1, POLLOUT, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = write(in, drawing.data(), drawing.size());
            if (n < 0 && errno != EINTR && errno != EAGAIN) drawing = {};  // dot stopped reading
            if (n > 0) drawing.remove_prefix(static_cast<std::size_t>(n));
            if (drawing.empty()) {
                close(in);
                writing = false;
            }
        }
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            const ssize_t n = read(out, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) break;
            plain.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (writing) close(in);
    return true;
}

}  // namespace

std::optional<Failure> run_dot_plain(std::string_view drawing, std::string& plain) {
    return run_dot(drawing, "-Tplain", plain);
}

std::optional<Failure> run_dot(std::string_view drawing, const char* format, std::string& plain) {
    // to_dot: the drawing into dot; from_dot: its layout out of it; report:
    // closed by a successful exec, else it carries the exec's errno.
    int to_dot[2], from_dot[2], report[2];
    if (pipe2(to_dot, O_CLOEXEC) != 0) return cannot_run(errno);
    if (pipe2(from_dot, O_CLOEXEC) != 0) {
        close_both(to_dot);
        return cannot_run(errno);
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        close_both(to_dot);
        close_both(from_dot);
        return cannot_run(errno);
    }
    std::string option = format;  // made before the fork: the child only execs
    const pid_t child = fork();
    if (child == 0) {
        char program[] = "dot";
        char* argv[] = {program, option.data(), nullptr};
        if (give_as(to_dot[0], 0) && give_as(from_dot[1], 1)) execvp(program, argv);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    const int fork_error = errno;
    close(to_dot[0]);
    close(from_dot[1]);
    close(report[1]);
    if (child < 0) {
        close(to_dot[1]);
        close(from_dot[0]);
        close(report[0]);
        return cannot_run(fork_error);
    }
    int exec_error = 0;
    ssize_t got;
    while ((got = read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // A dot that ends early must not end this program with SIGPIPE.
    struct sigaction ignore = {}, before = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    const bool exchanged = got == sizeof exec_error || exchange(to_dot[1], from_dot[0], drawing, plain);
    sigaction(SIGPIPE, &before, nullptr);
    if (got == sizeof exec_error) close(to_dot[1]);
    close(from_dot[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got == sizeof exec_error) return cannot_run(exec_error);
    if (!exchanged) return Failure{"ctrsim-dot: reading Graphviz's layout failed\n", exit_usage};
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    if (WIFSIGNALED(status))
        return Failure{"ctrsim-dot: Graphviz's dot ended by signal " + std::to_string(WTERMSIG(status)) + "\n",
                       exit_usage};
    return Failure{"ctrsim-dot: Graphviz's dot failed with status " + std::to_string(WEXITSTATUS(status)) + "\n",
                   exit_usage};
}
