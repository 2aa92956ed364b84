// Text for a person, as every gradebook and feedback file shows it; JSON
// strings of bytes are written with json_bytes (common/escape.h), as
// ctrsim-check writes them.
#pragma once

#include <string>
#include <string_view>

// The lines of the text as ctrsim-lint shows file names: UTF-8 characters
// stay as they are, other bytes but printable ASCII become \xHH, so that the
// text is valid UTF-8 with no control byte but its line ends. Showing shown
// text again changes nothing.
std::string shown_text(std::string_view text);

// The shown text as a JSON string.
std::string json_text(std::string_view text);
