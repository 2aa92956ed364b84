#include "grade/pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "common/output.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid;
    int fd;  // the read end of its pipe
    std::size_t index;
    std::string bytes;
    Clock::time_point deadline;
};

[[noreturn]] void fail(const char* what) {
    end_with({std::string("ctrsim-grade: cannot ") + what + ": " + std::strerror(errno) + "\n", 2});
}

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// AddressSanitizer's shadow memory needs far more address space than a
// child may take; GCC tells of the sanitizer by __SANITIZE_ADDRESS__, Clang
// by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

[[noreturn]] void be_child(int fd, std::size_t index, const std::function<std::string(std::size_t)>& work,
                           pid_t parent) {
    // A grading that is stopped stops its children too, rather than leaving
    // them to run to their step bounds.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);  // the parent ended before the line above
    // Nothing of the parent's standard output is left to write twice (it
    // was drained before the fork); whatever else writes there is dropped.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    if (!address_sanitizer) {
        const rlimit limit{child_memory, child_memory};
        setrlimit(RLIMIT_AS, &limit);
    }
    std::string bytes;
    try {
        bytes = work(index);
    } catch (const std::bad_alloc&) {
        _exit(2);
    }
    _exit(write_all(fd, bytes) ? 0 : 1);
}

Child start(std::size_t index, unsigned seconds, const std::function<std::string(std::size_t)>& work) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("make a pipe");
    out_flush(standard_output());
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) fail("start a process");
    if (pid == 0) {
        close(ends[0]);
        be_child(ends[1], index, work, parent);
    }
    close(ends[1]);
    return {pid, ends[0], index, {}, Clock::now() + std::chrono::seconds(seconds)};
}

// Reads what is there; true at the end of the child's bytes.
bool read_some(Child& child) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(child.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // the end, or a broken pipe: the child's status tells
        child.bytes.append(buffer, static_cast<std::size_t>(n));
        return false;
    }
}

// Milliseconds until the first deadline of those running, for poll.
int wait_time(const std::vector<Child>& running) {
    Clock::time_point first = Clock::time_point::max();
    for (const Child& child : running) first = std::min(first, child.deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
}

}  // namespace

void run_in_children(std::size_t count, unsigned jobs, unsigned seconds,
                     const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, ChildEnd&&)>& done) {
    std::vector<Child> running;
    std::map<std::size_t, ChildEnd> ended;  // those that ended before one ahead of them
    std::size_t next = 0, reported = 0;
    std::vector<pollfd> polled;
    while (reported < count) {
        while (next < count && running.size() < jobs) running.push_back(start(next++, seconds, work));
        polled.clear();
        for (const Child& child : running) polled.push_back({child.fd, POLLIN, 0});
        if (poll(polled.data(), polled.size(), wait_time(running)) < 0) {
            if (errno == EINTR) continue;
            fail("wait for the grading processes");
        }
        const Clock::time_point now = Clock::now();
        for (std::size_t k = polled.size(); k-- > 0;) {
            Child& child = running[k];
            const bool finished = polled[k].revents != 0 && read_some(child);
            const bool late = !finished && now >= child.deadline;
            if (!finished && !late) continue;
            // Past its time the child is stopped, whatever it has handed back.
            if (late) kill(child.pid, SIGKILL);
            close(child.fd);
            int status = 0;
            while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            ended.emplace(child.index, ChildEnd{std::move(child.bytes), status, late});
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
        }
        for (auto at = ended.begin(); at != ended.end() && at->first == reported; at = ended.erase(at))
            done(reported++, std::move(at->second));
    }
}

unsigned available_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 1;
}

std::string child_end_text(int status) {
    if (WIFSIGNALED(status))
        return "was killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return "ran out of memory";
    return "ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}
