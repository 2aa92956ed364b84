// The words for what a line holds where something else was expected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lint/lexer.h"

struct Found {
    std::string words;       // "'q0'", "the end of the line", ...
    std::size_t length = 0;  // bytes of the line that the words stand for, from the token on
};

// A letter or digit is shown with the name characters that follow it, so
// that "q0" reads as one word although it is two tokens.
Found describe_found(std::string_view bytes, const Token& token);

// The bytes between single quotes, non-printable ones shown as \xHH.
std::string quoted(std::string_view bytes);
