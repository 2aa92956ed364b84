#include "common/output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char buffer[output_room];
std::size_t used = 0;
int terminal = -1;  // whether standard output is a terminal; -1 until known

bool is_terminal() {
    if (terminal < 0) terminal = isatty(STDOUT_FILENO);
    return terminal != 0;
}

[[noreturn]] void fail_write(int error) {
    used = 0;
    std::fprintf(stderr, "Error: cannot write to standard output: %s\n", std::strerror(error));
    std::exit(1);
}

}  // namespace

void out_flush() {
    const char* data = buffer;
    std::size_t left = used;
    while (left > 0) {
        ssize_t written = write(STDOUT_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail_write(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    used = 0;
}

char* out_reserve(std::size_t size) {
    if (output_room - used < size) out_flush();
    return buffer + used;
}

void out_commit(char* end) {
    used = static_cast<std::size_t>(end - buffer);
    if (is_terminal() && used > 0 && buffer[used - 1] == '\n') out_flush();
}

void out_text(std::string_view text) {
    while (text.size() > output_room) {
        out_text(text.substr(0, output_room));
        text.remove_prefix(output_room);
    }
    char* at = out_reserve(text.size());
    std::memcpy(at, text.data(), text.size());
    out_commit(at + text.size());
}

void out_int(int64_t value) {
    char* at = out_reserve(24);
    out_commit(std::to_chars(at, at + 24, value).ptr);
}

void out_flush_if_terminal() {
    if (is_terminal()) out_flush();
}

void end_program(int status) {
    out_flush();
    std::exit(status);
}
