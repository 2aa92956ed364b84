// Bytes as the reports and terminals show them, on the edges of printable
// ASCII (0x20 to 0x7E) and of the hexadecimal digits.
#include "common/escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "web/json.h"

namespace {

// Each byte alone: as the reports show it (escape_bytes), in JSON, and
// whether it is printable.
TEST(Escape, BytesOnTheEdgesOfPrintable) {
    const struct {
        char byte;
        const char* shown;
        const char* json;
        bool printable;
    } cases[] = {
        {'\x00', "\\x00", "\\u0000", false},
        {'\x01', "\\x01", "\\u0001", false},
        {'\x0A', "\\x0A", "\\u000A", false},
        {'\x1F', "\\x1F", "\\u001F", false},
        {'\x20', " ", " ", true},
        {'\x21', "!", "!", true},
        {'"', "\\\"", "\\\"", true},
        {'\\', "\\\\", "\\\\", true},
        {'\x7E', "~", "~", true},
        {'\x7F', "\\x7F", "\\u007F", false},
        {'\x80', "\\x80", "\\u0080", false},
        {'\xA0', "\\xA0", "\\u00A0", false},
        {'\xE9', "\\xE9", "\\u00E9", false},
        {'\xFF', "\\xFF", "\\u00FF", false},
    };
    for (const auto& c : cases) {
        const std::string byte(1, c.byte);
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.byte)));
        EXPECT_EQ(escape_bytes(byte), c.shown);
        EXPECT_EQ(escape_bytes(byte, "\\\\x"), c.printable ? c.shown : "\\\\" + std::string(c.shown).substr(1));
        EXPECT_EQ(quoted_bytes(byte), std::string("\"") + c.shown + "\"");
        EXPECT_EQ(json_bytes(byte), std::string("\"") + c.json + "\"");
        EXPECT_EQ(printable(byte), c.printable);
        EXPECT_EQ(terminal_text(byte), c.printable ? byte : c.shown);
    }
}

// Whole strings: every byte is escaped on its own, and a terminal is shown
// a string as it is only when all of it is printable.
TEST(Escape, Strings) {
    const std::string edges = "\x1F\x20\x7E\x7F\x80\xFF";
    EXPECT_EQ(escape_bytes(edges), "\\x1F ~\\x7F\\x80\\xFF");
    EXPECT_EQ(quoted_bytes(edges), "\"\\x1F ~\\x7F\\x80\\xFF\"");
    EXPECT_EQ(json_bytes(edges), "\"\\u001F ~\\u007F\\u0080\\u00FF\"");
    EXPECT_FALSE(printable(edges));
    EXPECT_EQ(terminal_text(edges), "\\x1F ~\\x7F\\x80\\xFF");
    EXPECT_TRUE(printable(" a\"\\~"));
    EXPECT_EQ(terminal_text(" a\"\\~"), " a\"\\~");
    EXPECT_EQ(terminal_text("a\"\x7F"), "a\\\"\\x7F");
    EXPECT_TRUE(printable(""));
    EXPECT_EQ(quoted_bytes(std::string_view("a\0b", 3)), "\"a\\x00b\"");
}

// The page's JSON: control bytes and the delete byte as \u00hh, bytes from
// 0x80 up as they are (the page reads the answer as UTF-8).
TEST(Escape, PageJsonOnTheEdgesOfPrintable) {
    const struct {
        const char* bytes;
        const char* json;
    } cases[] = {
        {"\x01", "\"\\u0001\""}, {"\x1F", "\"\\u001f\""},  {" ", "\" \""},
        {"~", "\"~\""},          {"\x7F", "\"\\u007f\""},  {"\x80", "\"\x80\""},
        {"\xFF", "\"\xFF\""},    {"\"\\", "\"\\\"\\\\\""}, {"\x1F ~\x7F\xC3\xA9", "\"\\u001f ~\\u007f\xC3\xA9\""},
    };
    for (const auto& c : cases) {
        std::string out;
        json_string(out, c.bytes);
        EXPECT_EQ(out, c.json);
    }
}

// hex_digit on every byte: the digits of either case and nothing else.
TEST(Escape, HexDigitOfEveryByte) {
    const std::string_view lower = "0123456789abcdef", upper = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const std::size_t in_lower = lower.find(byte), in_upper = upper.find(byte);
        const int want = in_lower != std::string_view::npos   ? static_cast<int>(in_lower)
                         : in_upper != std::string_view::npos ? static_cast<int>(in_upper)
                                                              : -1;
        EXPECT_EQ(hex_digit(byte), want) << "byte " << c;
    }
    // The neighbours of the digits, spelt out.
    for (const char c : std::string_view("/:@G`g\x00\xFF", 8)) EXPECT_EQ(hex_digit(c), -1) << static_cast<int>(c);
    EXPECT_EQ(hex_digit('f'), 15);
    EXPECT_EQ(hex_digit('F'), 15);
    EXPECT_EQ(hex_digit('0'), 0);
    EXPECT_EQ(hex_digit('9'), 9);
}

}  // namespace
