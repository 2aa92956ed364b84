/*
 * Builds JSON by appending to a string whose last byte alone decides whether a comma is due.
 */
#include "web/json.h"

void json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    // Unsigned, since a negative char would pass as below 0x20.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void json_separate(std::string& out) {
    // Quoted strings end in a quote, so a brace inside one never suppresses the comma.
    if (!out.empty() && out.back() != '{' && out.back() != '[' && out.back() != ':') out += ',';
}

void json_key(std::string& out, std::string_view name) {
    json_separate(out);
    json_string(out, name);
    out += ':';
}

void json_number(std::string& out, uint64_t value) { out += std::to_string(value); }
