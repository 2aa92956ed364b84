/*
 * Turns raw bytes into text for reports, JSON and terminals, with the escaping itself done in one
 * place, escape_bytes.
 */
#include "common/escape.h"

std::string escape_bytes(std::string_view bytes, std::string_view hex_prefix) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up are not negative and c >> 4 stays within the 16 digits.
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += hex_prefix;
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string quoted_bytes(std::string_view bytes) {
    std::string out = "\"";
    out += escape_bytes(bytes);
    return out + "\"";
}

std::string json_bytes(std::string_view bytes) {
    std::string out = "\"";
    out += escape_bytes(bytes, "\\u00");
    return out + "\"";
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool printable(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c < 0x20 || c >= 0x7F) return false;
    return true;
}

std::string terminal_text(std::string_view bytes) {
    // Quotes and backslashes are printable, so they gain a backslash only when another byte forces
    // the escaping.
    return printable(bytes) ? std::string(bytes) : escape_bytes(bytes);
}

std::string shown_bytes(std::string_view bytes, bool terminal) {
    return terminal ? terminal_text(bytes) : std::string(bytes);
}
