// Showing arbitrary bytes in a line of text.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII stays as it is, but `"` and `\` gain a backslash; every
// other byte becomes `hex_prefix` and two hexadecimal digits.
std::string escape_bytes(std::string_view bytes, std::string_view hex_prefix = "\\x");
