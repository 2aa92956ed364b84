// One problem found in a description, as a value a caller can show or
// underline.
#pragma once

#include <cstddef>
#include <string>

enum class Severity { error, warning, note };

struct Diagnostic {
    std::size_t line = 0;    // 1-based; 0 when the problem concerns the whole file
    std::size_t column = 0;  // 1-based byte column in the line; 0 with line 0
    std::size_t offset = 0;  // byte offset of the span in the description
    std::size_t length = 0;  // bytes in the span; 0 for a place between two bytes
    Severity severity = Severity::error;
    std::string message;  // printable ASCII only
};

const char* severity_name(Severity severity);
