/*
 * Reads a list of accept and reject cases, one a line, from a stream or from text in memory.
 * next_test takes lines from next_line until parse_line finds a case or an error, and adds the
 * line number that parse_line does not know. Lines are views into the reader's block, and quoted
 * strings are decoded into its `decoded` buffer, so a case's text must be used before the next
 * call.
 */
#include "check/test_list.h"

#include <algorithm>
#include <cstring>

#include "common/escape.h"

namespace {

// 262144 bytes, the least free room that next_line leaves for each read.
constexpr std::size_t block_size = 1 << 18;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view line, std::size_t at) {
    while (at < line.size() && blank(line[at])) ++at;
    return at;
}

// `lower` must already be in lower case. Only A to Z are folded, whatever the locale.
bool same_word(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] - 'A' + 'a' : text[i]) != lower[i]) return false;
    return true;
}

// The line as the next view into the block, without its line end; false
// when none is left.
bool next_line(TestReader& reader, std::string_view& line) {
    for (;;) {
        std::string_view& unread = reader.unread;
        // An empty view may have a null data pointer, which memchr must not be given.
        const void* newline = unread.empty() ? nullptr : std::memchr(unread.data(), '\n', unread.size());
        if (newline != nullptr) {
            const std::size_t size = static_cast<std::size_t>(static_cast<const char*>(newline) - unread.data());
            line = unread.substr(0, size);
            unread.remove_prefix(size + 1);
            reader.offset += size + 1;
            break;
        }
        // No more bytes can come, so what is left is a last line without a newline. Without the
        // empty test, a list ending in a newline would yield one extra line.
        if (reader.in == nullptr || reader.at_end) {
            if (unread.empty()) return false;
            line = unread;
            unread = {};
            reader.offset += line.size();
            break;
        }
        // Keep the start of the line at hand, and make room for a line as
        // long as a block.
        std::vector<char>& block = reader.block;
        // With 100 bytes kept and a block of 262144, the room falls short of 262244, so the block
        // doubles to 524288. Doubling keeps the copying for a very long line in proportion to its
        // length.
        const std::size_t kept = unread.size();
        if (block.size() < kept + block_size) {
            std::vector<char> larger(std::max(2 * block.size(), kept + block_size));
            if (kept > 0) std::memcpy(larger.data(), unread.data(), kept);
            // The swap comes after the copy, because `unread` still points into the old block.
            block.swap(larger);
        } else if (kept > 0) {
            // The kept bytes may overlap their new place, which memcpy does not allow.
            std::memmove(block.data(), unread.data(), kept);
        }
        const std::size_t got = std::fread(block.data() + kept, 1, block.size() - kept, reader.in);
        // The free room is never zero here, so a count of 0 means the end of the file or an error,
        // and ferror tells which.
        if (got == 0) {
            reader.at_end = true;
            reader.failed = std::ferror(reader.in) != 0;
        }
        // Needed even when nothing was read, since the kept bytes have moved to the front of the
        // block.
        unread = std::string_view(block.data(), kept + got);
    }
    ++reader.line;
    // Only one carriage return goes, as part of CRLF; an earlier one stays in the string.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

// The quoted string that begins at line[at], decoded into `decoded`; false
// with `error` set when it is malformed.
bool unquote(std::string_view line, std::size_t at, std::string& decoded, TestListError& error) {
    decoded.clear();
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            const std::size_t after = skip_blanks(line, i + 1);
            if (after == line.size()) return true;
            // Columns count from 1, so index `after` is column after + 1. The line is left at 0
            // for next_test to fill in.
            error = {0, after + 1, "only blanks may follow the closing quote"};
            return false;
        }
        if (c != '\\') {
            decoded += c;
            continue;
        }
        // A backslash at the end of the line gives a zero byte here, which matches no escape and
        // ends in the error below.
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (next == '"' || next == '\\') {
            decoded += next;
            ++i;
        } else if (next == 'x' && i + 3 < line.size() && hex_digit(line[i + 2]) >= 0 && hex_digit(line[i + 3]) >= 0) {
            // For \x41 this is 4 * 16 + 1 = 65, the letter A. Adding 3 to i, with the loop's own
            // step, passes all four characters.
            decoded += static_cast<char>(hex_digit(line[i + 2]) * 16 + hex_digit(line[i + 3]));
            i += 3;
        } else {
            error = {0, i + 1, "unknown escape: write \\\", \\\\ or \\x and two hexadecimal digits"};
            return false;
        }
    }
    // The column is that of the opening quote, not of the line's end.
    error = {0, at + 1, "the quoted string has no closing quote"};
    return false;
}

enum class Parsed { test, none, malformed };

Parsed parse_line(std::string_view line, std::string& decoded, TestCase& test, TestListError& error) {
    const std::size_t word = skip_blanks(line, 0);
    // The comment test comes after the blanks are skipped, so an indented "//" line is skipped
    // too.
    if (word == line.size() || line.substr(word).starts_with("//")) return Parsed::none;
    std::size_t after = word;
    while (after < line.size() && !blank(line[after])) ++after;
    // The word runs up to the next blank, so accept"ab" without a space is one unknown word and
    // malformed.
    const std::string_view name = line.substr(word, after - word);
    const bool accept = same_word(name, "accept");
    if (!accept && !same_word(name, "reject")) {
        error = {0, word + 1, "expected \"accept STRING\" or \"reject STRING\""};
        return Parsed::malformed;
    }
    // After a bare word, start equals line.size(), for which substr gives an empty view.
    const std::size_t start = skip_blanks(line, after);
    std::string_view text = line.substr(start);
    if (!text.empty() && text.front() == '"') {
        if (!unquote(line, start, decoded, error)) return Parsed::malformed;
        text = decoded;
    }
    // ctrsim ends a string at a zero byte; the verdict must be the same.
    // The string is run whole, whatever its length: ctrsim's pieces of 128
    // bytes are its input loop's, not the machine's.
    text = text.substr(0, text.find('\0'));
    test.expect_accept = accept;
    test.text = text;
    return Parsed::test;
}

}  // namespace

TestReader read_tests_from(std::FILE* in) {
    TestReader reader;
    reader.in = in;
    return reader;
}

TestReader read_tests_in(std::string_view text) {
    TestReader reader;
    // With `in` left null, next_line never tries to read and takes all its lines from this view.
    reader.unread = text;
    return reader;
}

TestRead next_test(TestReader& reader, TestCase& test, TestListError& error) {
    std::string_view line;
    while (next_line(reader, line)) {
        switch (parse_line(line, reader.decoded, test, error)) {
            // This continues the while loop, not the switch, and so goes on to the next line.
            case Parsed::none: continue;
            case Parsed::test: test.line = reader.line; return TestRead::test;
            // The reader is already past the bad line, so a caller may call again to go on with
            // the next one.
            case Parsed::malformed: error.line = reader.line; return TestRead::malformed;
        }
    }
    return TestRead::end;
}

std::string format_test_error(std::string_view path, const TestListError& error) {
    return std::string(path) + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) +
           ": error: " + error.message + "\n";
}
