/*
 * Makes arbitrary bytes printable and measures UTF-8 characters. show_bytes works byte by byte,
 * while show_name copies whole characters where it can. Both show_name and is_valid_utf8 rely on
 * utf8_length, stepping by the length it returns and taking 0 to mean that no well-formed
 * character starts there.
 */
#include "lint/text.h"

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

void append_hex(std::string& out, unsigned char c) {
    out += "\\x";
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

bool is_printable_ascii(unsigned char c) { return c >= 0x20 && c < 0x7F; }

}  // namespace

std::string show_bytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Unsigned, because a negative char would make append_hex index outside hex_digits.
    for (unsigned char c : bytes) {
        if (is_printable_ascii(c))
            out += static_cast<char>(c);
        else
            append_hex(out, c);
    }
    return out;
}

std::string show_name(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // ASCII gets 0 to send it to the printable test below; utf8_length would return 1 even for
        // a control byte.
        std::size_t n = c < 0x80 ? 0 : utf8_length(bytes, i);
        // U+0080 to U+009F are control characters too (C2 80 to C2 9F).
        bool c1_control = n == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        if (n > 0 && !c1_control) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            // Only one byte is consumed, so reading resumes right after a bad one: C3 followed by
            // "A" shows as \xC3A. The second byte of a C2 80 pair is then escaped by itself.
            if (is_printable_ascii(c))
                out += static_cast<char>(c);
            else
                append_hex(out, c);
            ++i;
        }
    }
    return out;
}

std::size_t utf8_length(std::string_view bytes, std::size_t at) {
    // Past the end this reads as 0, which is no continuation byte, so a character cut short yields
    // 0.
    auto byte = [&](std::size_t i) { return at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0; };
    auto tail = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
    unsigned char c = byte(0);
    // Must come before the ASCII test, which would take that 0 for a character of length 1.
    if (at >= bytes.size()) return 0;
    if (c < 0x80) return 1;
    // The ranges of the second byte rule out overlong forms, surrogates and
    // values above U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // ED A0 80 would be the surrogate U+D800: A0 is above the limit 9F, so the result is 0.
        unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        return byte(1) >= low && byte(1) <= high && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F4 90 80 80 would be U+110000: 90 is above the limit 8F, so the result is 0.
        unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        return byte(1) >= low && byte(1) <= high && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

// Empty input is valid.
bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = utf8_length(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}
