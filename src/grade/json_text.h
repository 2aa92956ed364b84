// JSON strings for the gradebooks; their bytes are written with
// json_bytes (common/escape.h), as ctrsim-check writes them.
#pragma once

#include <string>
#include <string_view>

// Text for a person, lines as ctrsim-lint shows file names: UTF-8
// characters stay as they are, other bytes but printable ASCII become \xHH.
std::string json_text(std::string_view text);
