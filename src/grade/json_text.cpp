/*
 * Quotes text as a JSON string, one line at a time.
 */
#include "grade/json_text.h"

#include "lint/text.h"

std::string json_text(std::string_view text) {
    std::string out = "\"";
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        // Printable ASCII and UTF-8 characters; nothing else is left.
        for (const char c : show_name(text.substr(start, end - start))) {
            // The backslash of a \xHH from show_name is doubled too, so a JSON reader gets \xHH
            // back.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        if (end < text.size()) out += "\\n";
        start = end + 1;
    }
    return out + "\"";
}
