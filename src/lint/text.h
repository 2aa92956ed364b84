// Showing arbitrary bytes as text that is safe on a terminal and valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Printable ASCII stays as it is; every other byte becomes \xHH.
std::string show_bytes(std::string_view bytes);

// Like show_bytes, but well-formed UTF-8 characters that are not control
// characters stay as they are (for file names).
std::string show_name(std::string_view bytes);

// The length of the well-formed UTF-8 character that starts at `at`, or 0
// when the bytes there are not one.
std::size_t utf8_length(std::string_view bytes, std::size_t at);

bool is_valid_utf8(std::string_view bytes);
