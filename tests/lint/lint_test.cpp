// The engine as a library: the values a caller gets (the browser page
// underlines offset..offset+length), and properties that hold for any bytes.
#include "lint/lint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "lint/format.h"
#include "lint/text.h"

namespace {

using Place = std::tuple<std::size_t, std::size_t, std::size_t, std::size_t, Severity>;

// Messages are dropped, so rows compare positions and severities, and rewording a diagnostic
// breaks none of them. The order of the diagnostics is kept and counts in the comparison.
std::vector<Place> places(std::string_view bytes) {
    std::vector<Place> out;
    for (const Diagnostic& d : lint_description(bytes))
        out.emplace_back(d.line, d.column, d.offset, d.length, d.severity);
    return out;
}

TEST(LintValues, PlacesOfEveryKindOfDiagnostic) {
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<Place> want;
    };
    const std::vector<Row> rows = {
        {"clean", "(#, a, *, *) -> (#, =, =)\n", {}},
        {"symbol of two bytes, on line 2", "// c\n(#, ab, *, *) -> (#, =, =)\n", {{2, 5, 9, 2, Severity::error}}},
        {"the newline that ends line 1 fails: line 1, not 2", "(#,\n", {{1, 4, 3, 0, Severity::error}}},
        {"blank line: the start of line 2", "(#, a, *, *) -> (#, =, =)\n \t\n", {{2, 1, 26, 0, Severity::error}}},
        {"carriage return: the byte itself", "(#, a, *, *) -> (#, =, =)\r\n", {{1, 26, 25, 1, Severity::error}}},
        {"carriage return read as the symbol, on line 2: the byte itself",
         "(#, a, *, *) -> (#, =, =)\n(#, \r\n",
         {{2, 5, 30, 1, Severity::error}}},
        {"end of file", "(#, a, *, *) -> (#, =, =)", {{1, 26, 25, 0, Severity::error}}},
        {"after an error the next line is read whole: its conflict with line 3",
         "(#, ab, *, *) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, =, =)\n",
         {{1, 5, 4, 2, Severity::error}, {3, 1, 53, 12, Severity::error}}},
        {"cautions on the actions",
         "(#, a, =, *) -> (#, -, -)\n",
         {{1, 21, 20, 1, Severity::warning}, {1, 24, 23, 1, Severity::warning}}},
        {"conflict: the later line, from ( to the ) after the conditions",
         "(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, =, =)\n",
         {{2, 1, 26, 12, Severity::error}}},
        {"unreachable state: its first name",
         "(#, a, *, *) -> (#, =, =)\n(#zz, a, *, *) -> (#, =, =)\n",
         {{2, 2, 27, 3, Severity::warning}}},
        {"no start state: the whole file, after the rest",
         "(#q, a, =, *) -> (#, -, =)\n",
         {{1, 22, 21, 1, Severity::warning}, {0, 0, 0, 0, Severity::error}}},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the name tells which one failed.
    for (const Row& row : rows) EXPECT_EQ(places(row.bytes), row.want) << row.name;
}

TEST(LintValues, SecondCallGivesTheSameResult) {
    // Nothing is kept from one call to the next.
    std::string bytes = "(#, a, *, *) -> (#q, =, =)\n(#q, ab, *, *)\n";
    auto first = places(bytes);
    // A different description with a conflict of its own comes between the two equal calls, so
    // that states or transitions left over from it would show in the second result.
    lint_description("(#, a, *, *) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n");
    EXPECT_EQ(places(bytes), first);
}

TEST(Format, ColourMarksPlaceSeverityAndCaret) {
    // Offset 4 and length 2 cover "ab": four spaces bring the caret under column 5, and one tilde
    // fills the second byte.
    Diagnostic d{1, 5, 4, 2, Severity::warning, "look"};
    EXPECT_EQ(format_diagnostic(d, "m.ctr", "(#, ab\n", true),
              "\033[1mm.ctr:1:5:\033[m \033[1;35mwarning:\033[m look\n(#, ab\n    \033[32m^~\033[m\n");
    Diagnostic note{0, 0, 0, 0, Severity::note, "whole"};
    EXPECT_EQ(format_diagnostic(note, "m.ctr", "", true), "\033[1mm.ctr:\033[m \033[1;36mnote:\033[m whole\n");
}

TEST(Text, Utf8Lengths) {
    struct Row {
        std::string bytes;
        std::size_t want;
    };
    // The refused rows sit close to the accepted ones: F4 8F BF BF is the last code point and F4
    // 90 80 80 the one after it. C0 AF and E0 80 AF would both decode to the slash, 2F, which has
    // a one-byte form. A result of 0 means that no whole character starts at the offset.
    const std::vector<Row> rows = {
        {"a", 1},
        {"\xC3\xA9", 2},
        {"\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\xC0\xAF", 0},          // overlong
        {"\xE0\x80\xAF", 0},      // overlong
        {"\xED\xA0\x80", 0},      // surrogate
        {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
        {"\xC3", 0},              // cut short
        {"\xE2\x82", 0},
        {"\x80", 0},
        {"\xFF", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(utf8_length(row.bytes, 0), row.want) << show_bytes(row.bytes);
}

TEST(Text, NamesKeepUtf8AndEscapeTheRest) {
    EXPECT_EQ(show_name("\xC3\xA9t\xC3\xA9.ctr"), "\xC3\xA9t\xC3\xA9.ctr");
    // C2 85 is well-formed UTF-8 but encodes a control character, U+0085, so being valid is not
    // enough for a name to keep its bytes.
    EXPECT_EQ(show_name("a\x1B[31m\xFF\xC2\x85"), "a\\x1B[31m\\xFF\\xC2\\x85");
    // Unlike show_name, show_bytes escapes the two bytes of a valid character as well.
    EXPECT_EQ(show_bytes("\t\xC3\xA9\\"), "\\x09\\xC3\\xA9\\");
}

// The bytes on the edges of printable ASCII, alone and in a name: a backslash
// stays as it is here, and a file name keeps its UTF-8 characters but not
// the delete byte or the bytes that are no character.
TEST(Text, BytesOnTheEdgesOfPrintable) {
    struct Row {
        std::string bytes, shown;
    };
    // No row holds a valid character of several bytes, so one expected text serves both functions.
    // The zero byte needs the counted constructor, as a plain literal would end at it and give an
    // empty string.
    const std::vector<Row> rows = {
        {"\x1F", "\\x1F"}, {" ", " "},
        {"!", "!"},        {"~", "~"},
        {"\x7F", "\\x7F"}, {"\x80", "\\x80"},
        {"\xFF", "\\xFF"}, {std::string(1, '\0'), "\\x00"},
        {"\"\\", "\"\\"},  {"a\x7F!", "a\\x7F!"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(show_bytes(row.bytes), row.shown) << row.shown;
        EXPECT_EQ(show_name(row.bytes), row.shown) << row.shown;
    }
    EXPECT_EQ(show_bytes("\x1F ~\x7F\x80\xFF"), "\\x1F ~\\x7F\\x80\\xFF");
    EXPECT_EQ(show_name("\x7F\xC3\xA9\x7F"), "\\x7F\xC3\xA9\\x7F");
}

// Random bytes drawn from the pieces of the language and from all 256 values.
std::string random_description(std::mt19937& rng) {
    // Whole valid lines are among the pieces so that some texts get past the syntax and have
    // transitions to compare.
    static const std::vector<std::string> pieces = {"(",
                                                    ")",
                                                    ",",
                                                    "->",
                                                    "-",
                                                    ">",
                                                    "*",
                                                    "=",
                                                    "+",
                                                    "#",
                                                    "#q",
                                                    "#_1",
                                                    "//",
                                                    "/",
                                                    " ",
                                                    "\t",
                                                    "\n",
                                                    "\r",
                                                    std::string(1, '\0'),
                                                    "a",
                                                    "\xFF",
                                                    "\xC3\xA9",
                                                    "(#, a, *, *) -> (#, =, =)\n",
                                                    "(#q, , >, =) -> (#, -, +) // c\n"};
    std::string out;
    // A count of 0 gives the empty text, which must be handled too.
    int count = std::uniform_int_distribution<int>(0, 80)(rng);
    for (int i = 0; i < count; ++i) {
        if (rng() % 4 == 0)
            out += static_cast<char>(rng() % 256);
        else
            out += pieces[rng() % pieces.size()];
    }
    return out;
}

TEST(LintProperties, AnyBytesGiveWellPlacedDiagnosticsAndCleanText) {
    // The fixed seed makes a failure repeatable with the same standard library; the distribution's
    // algorithm may differ between libraries.
    std::mt19937 rng(20261101);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes = random_description(rng);
        std::vector<Diagnostic> diagnostics = lint_description(bytes);
        std::size_t previous = 0;
        for (const Diagnostic& d : diagnostics) {
            // Prints the random text, escaped, when a check below fails.
            SCOPED_TRACE(show_bytes(bytes));
            // Comes first because the iterator arithmetic below needs an offset within the text.
            // An offset equal to the size is allowed, for an error at the end of the file.
            ASSERT_LE(d.offset + d.length, bytes.size());
            if (d.line == 0) {
                // One more than the largest offset allowed, so a placed diagnostic after this one
                // fails the order check.
                previous = bytes.size() + 1;  // only whole-file diagnostics follow
                continue;
            }
            ASSERT_LE(previous, d.offset) << "out of order";
            previous = d.offset;
            std::size_t newline = d.offset == 0 ? std::string::npos : bytes.rfind('\n', d.offset - 1);
            std::size_t line_start = newline == std::string::npos ? 0 : newline + 1;
            ASSERT_EQ(d.column, d.offset - line_start + 1);
            ASSERT_EQ(d.line, 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + d.offset, '\n')));
            // On a last line without a newline, find returns npos, the largest value, and the
            // check passes.
            ASSERT_GE(bytes.find('\n', d.offset), d.offset + d.length) << "a span crosses a line";
            for (char c : d.message) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << d.message;
            // The name holds a byte that is not UTF-8, so the result is valid only if the name is
            // escaped. Colour is off because its escape bytes would fail the check for control
            // characters.
            std::string text = format_diagnostic(d, "m\xFF.ctr", bytes, false);
            ASSERT_TRUE(is_valid_utf8(text)) << text;
            // Without the cast, bytes of UTF-8 characters would be negative where char is signed,
            // and fail.
            for (char c : text) ASSERT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << text;
        }
    }
}

}  // namespace
