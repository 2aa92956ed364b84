// Showing arbitrary bytes in a line of text.
#pragma once

#include <string>
#include <string_view>

// Printable ASCII stays as it is, but `"` and `\` gain a backslash; every
// other byte becomes `hex_prefix` and two hexadecimal digits.
std::string escape_bytes(std::string_view bytes, std::string_view hex_prefix = "\\x");

// `"BYTES"`, the bytes escaped as above: a string as the reports show it.
std::string quoted_bytes(std::string_view bytes);

// A JSON string of the bytes, each byte the character of the same number
// (U+0000 to U+00FF) in ASCII with \u escapes, so that a reader gets the
// bytes back by encoding as Latin-1.
std::string json_bytes(std::string_view bytes);

// The value of a hexadecimal digit of either case; -1 for any other byte.
int hex_digit(char c);

// Whether every byte is printable ASCII (0x20 to 0x7E).
bool printable(std::string_view bytes);

// Input bytes as a terminal shows them: as they are when every byte is
// printable, else escaped as above, so that no control byte reaches the
// terminal and no lone byte of a character prints as garbage.
std::string terminal_text(std::string_view bytes);

// Input bytes (a file name, a line of a file) in a message: as terminal_text
// shows them when the message goes to a terminal, else as they are.
std::string shown_bytes(std::string_view bytes, bool terminal);
