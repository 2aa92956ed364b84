// Output through a buffer that is drained with few calls: to a file
// descriptor (the programs' standard output and error) or appended to a
// string (tests, the page). A terminal gets every line as it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/failure.h"

struct Output {
    char* data = nullptr;
    std::size_t room = 0;
    std::size_t used = 0;
    int fd = -1;                  // drained to this descriptor,
    std::string* text = nullptr;  // or else appended to this string
    bool each_line = false;       // drain whenever a committed write ends a line
    bool terminal = false;        // a terminal: input bytes that are not printable are shown escaped
    std::unique_ptr<char[]> storage;
};

// The programs' standard output: 128 KiB, drained at every line on a
// terminal. A write error ends the program with status 1 and a message.
Output& standard_output();

// Standard error: every line is written as it ends, as an unbuffered stream
// would; write errors are ignored.
Output& standard_error();

// An output that appends to `text`; drain it (out_flush) before reading.
Output string_output(std::string& text);

// The largest size out_reserve accepts.
constexpr std::size_t output_room = 1 << 17;

// Writes out everything buffered.
void out_flush(Output& out);

// Room for at least `size` bytes (at most out.room) at the end of the buffer.
// Write into it, then call out_commit with the end.
inline char* out_reserve(Output& out, std::size_t size) {
    if (out.room - out.used < size) out_flush(out);
    return out.data + out.used;
}

inline void out_commit(Output& out, char* end) {
    out.used = static_cast<std::size_t>(end - out.data);
    if (out.each_line && out.used > 0 && out.data[out.used - 1] == '\n') out_flush(out);
}

void out_text(Output& out, std::string_view text);
void out_int(Output& out, int64_t value);

// Flushes standard output and ends the program with `status`; a write error
// turns the status into 1 (or the one set below) with a message on standard
// error.
[[noreturn]] void end_program(int status);

// The status a write error on standard output ends the program with.
void set_write_error_status(int status);

// Writes a failure's message, as a terminal is shown it when `out` is one.
void out_failure(Output& out, const Failure& failure);

// Writes a failure's message to standard error and ends with its status.
[[noreturn]] void end_with(const Failure& failure);

// Runs a program's `body` and ends with the status it returns; running out
// of memory ends it with the out-of-memory message and status 2.
[[noreturn]] int run_program(int (*body)(int, char**), int argc, char** argv);
