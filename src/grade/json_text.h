// JSON strings for the gradebooks.
#pragma once

#include <string>
#include <string_view>

// Bytes as ctrsim-check writes them: each byte the character of the same
// number, U+0000 to U+00FF, so that encoding as Latin-1 gives them back.
std::string json_bytes(std::string_view bytes);

// Text for a person, lines as ctrsim-lint shows file names: UTF-8
// characters stay as they are, other bytes but printable ASCII become \xHH.
std::string json_text(std::string_view text);
