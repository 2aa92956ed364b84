#include "common/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/failure.h"
#include "common/heap.h"

namespace {

// Half of the 1 MiB pipe asked for below: each write hands the reader a
// large block, with few system calls and wake-ups on either side.
char stdout_buffer[4 * output_room];
char stderr_buffer[4096];
int write_error_status = 1;

[[noreturn]] void fail_write(Output& out, int error) {
    out.used = 0;
    std::fprintf(stderr, "Error: cannot write to standard output: %s\n", std::strerror(error));
    std::exit(write_error_status);
}

Output descriptor_output(int fd, char* buffer, std::size_t room, bool each_line) {
    Output o;
    o.data = buffer;
    o.room = room;
    o.fd = fd;
    o.each_line = each_line;
    o.terminal = isatty(fd) != 0;
    return o;
}

// A pipe of the system's default size (64 KiB) holds half of one buffer,
// so every write waits for the reader to take most of the one before; a
// pipe of 1 MiB (what an unprivileged process may ask for) lets formatting
// run ahead of the reader. A refusal changes nothing.
void enlarge_pipe(int fd) {
#ifdef F_SETPIPE_SZ
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode) && fcntl(fd, F_GETPIPE_SZ) < (1 << 20))
        fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
    (void)fd;
#endif
}

}  // namespace

Output& standard_output() {
    static Output out = [] {
        enlarge_pipe(STDOUT_FILENO);
        return descriptor_output(STDOUT_FILENO, stdout_buffer, sizeof stdout_buffer, isatty(STDOUT_FILENO) != 0);
    }();
    return out;
}

Output& standard_error() {
    static Output out = descriptor_output(STDERR_FILENO, stderr_buffer, sizeof stderr_buffer, true);
    return out;
}

Output string_output(std::string& text) {
    Output out;
    out.room = 1 << 14;
    out.storage.reset(new char[out.room]);  // left uninitialised, as it is written before read
    out.data = out.storage.get();
    out.text = &text;
    return out;
}

void out_flush(Output& out) {
    if (out.text != nullptr) {
        out.text->append(out.data, out.used);
        out.used = 0;
        return;
    }
    const char* data = out.data;
    std::size_t left = out.used;
    while (left > 0) {
        ssize_t written = write(out.fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (out.fd == STDOUT_FILENO) fail_write(out, errno);
            break;  // nothing is left to tell about a failing standard error
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    out.used = 0;
}

void out_text(Output& out, std::string_view text) {
    while (text.size() > out.room) {
        out_text(out, text.substr(0, out.room));
        text.remove_prefix(out.room);
    }
    char* at = out_reserve(out, text.size());
    std::memcpy(at, text.data(), text.size());
    out_commit(out, at + text.size());
}

void out_int(Output& out, int64_t value) {
    char* at = out_reserve(out, 24);
    out_commit(out, std::to_chars(at, at + 24, value).ptr);
}

void set_write_error_status(int status) { write_error_status = status; }

void end_program(int status) {
    out_flush(standard_error());
    out_flush(standard_output());
    std::exit(status);
}

void out_failure(Output& out, const Failure& failure) {
    out_text(out, out.terminal && !failure.on_terminal.empty() ? failure.on_terminal : failure.message);
}

void end_with(const Failure& failure) {
    Output& err = standard_error();
    out_failure(err, failure);
    out_flush(standard_error());
    end_program(failure.status);
}

int run_program(int (*body)(int, char**), int argc, char** argv) {
    try {
        end_program(body(argc, argv));
    } catch (const std::bad_alloc&) {
        die_out_of_memory();
    }
}
