// Standard output through one large buffer, written with few system calls.
// When standard output is a terminal, every line is written as it ends.
// Nothing else in the program writes to standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Room for at least `size` bytes at the end of the buffer; `size` must not
// exceed output_room. Write into it, then call out_commit with the end.
constexpr std::size_t output_room = 1 << 17;
char* out_reserve(std::size_t size);
void out_commit(char* end);

void out_text(std::string_view text);
void out_int(int64_t value);

// Writes out everything buffered; a write error ends the program.
void out_flush();

// Writes out the buffer when standard output is a terminal, so that a
// prompt is seen before the program waits for input.
void out_flush_if_terminal();

// Flushes standard output and ends the program with `status`; a write error
// turns the status into 1 with a message on standard error.
[[noreturn]] void end_program(int status);
