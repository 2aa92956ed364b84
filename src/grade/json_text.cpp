/*
 * Makes text fit to show line by line, then quotes it for JSON, where only line ends, quotes and
 * backslashes still need escaping.
 */
#include "grade/json_text.h"

#include "lint/text.h"

std::string shown_text(std::string_view text) {
    std::string out;
    for (std::size_t start = 0; start <= text.size();) {
        // The last line has no '\n', so npos is brought down to the size.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        out += show_name(text.substr(start, end - start));
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

std::string json_text(std::string_view text) {
    std::string out = "\"";
    for (const char c : shown_text(text)) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
