// Writing one diagnostic the way GCC does: "FILE:LINE:COLUMN: error: MESSAGE",
// then the line, then a caret under the column.
#pragma once

#include <string>
#include <string_view>

#include "lint/diagnostic.h"

// `bytes` is the description the diagnostic was found in. The result is
// valid UTF-8 and holds no control byte but the newlines that end its lines
// (and, with `colour`, the escape sequences that colour it).
std::string format_diagnostic(const Diagnostic& diagnostic, std::string_view path, std::string_view bytes, bool colour);
