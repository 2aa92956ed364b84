// Formatting one trace line: the state name right-aligned in 16 columns, the
// unread input in 20, each counter in at least 3; wider values print whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The most bytes a trace line with these field lengths can take.
constexpr std::size_t trace_line_limit(std::size_t name_length, std::size_t unread_length) {
    return (name_length > 16 ? name_length : 16) + (unread_length > 20 ? unread_length : 20) + 2 * 20 + 7;
}

// Writes the line, newline included, at `out`; returns its end.
char* format_trace_line(char* out, std::string_view name, std::string_view unread, uint64_t c1, uint64_t c2);
