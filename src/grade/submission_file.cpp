/*
 * Reads a whole submission into the caller's string, taking regular files only, and hands any
 * problem back as a Failure instead of ending the process.
 */
#include "grade/submission_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/exit_status.h"

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

}  // namespace

// Appends to `bytes` without clearing it; after a failed read it may hold part of the file.
std::optional<Failure> read_submission(const char* path, std::string& bytes) {
    const std::string name(path);
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open, so that the type check
    // below can refuse it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // ctrsim's own messages where it has one.
    if (fd < 0) return Failure{"Cannot open " + name + " for reading\n", exit_usage};
    struct stat status;
    std::optional<Failure> failure;
    // Asks about the open descriptor, not the path, so the file checked is the file read.
    if (fstat(fd, &status) != 0) {
        failure = Failure{"Fatal error: reading the description failed\n", exit_usage};
    } else if (!S_ISREG(status.st_mode)) {
        failure = Failure{name + " is " + kind_of(status.st_mode) + ", not a regular file\n", exit_usage};
    } else {
        char block[65536];
        for (;;) {
            const ssize_t n = read(fd, block, sizeof block);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failure = Failure{"Fatal error: reading the description failed\n", exit_usage};
            if (n <= 0) break;
            bytes.append(block, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    return failure;
}
