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

// A line whose name fits 16 columns and unread input 20 is those two fields
// as 40 fixed bytes, "%16s, %20s, ", then the counters. Runs that print many
// lines format each field once and copy it.
constexpr std::size_t name_field_size = 18;    // "%16s, "
constexpr std::size_t unread_field_size = 22;  // "%20s, "

// The field of a name of at most 16 bytes, or of unread input of at most 20.
void format_name_field(char* field, std::string_view name);
void format_unread_field(char* field, std::string_view unread);

// "%3u, %3u\n" at `out`; returns its end.
char* format_counters(char* out, uint64_t c1, uint64_t c2);
