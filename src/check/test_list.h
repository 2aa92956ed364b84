// The list of graded strings that ctrsim-check reads: one case a line,
// "accept STRING" or "reject STRING", read in large blocks so that a list
// of any length takes the same memory.
//
// A line ends at LF or CRLF. The word, in any case, may follow blanks or
// tabs, and one or more blanks or tabs separate it from the string. The
// string is the rest of the line as it stands, unless it begins with `"`:
// then it is quoted, with the escapes of the report (\" \\ \xHH), and only
// blanks or tabs may follow the closing quote. So a string that begins with
// a blank, a tab or a `"`, or that ends with a carriage return, is written
// quoted. A bare word is the empty string; empty lines, lines of blanks and
// lines that start with "//" are skipped. As in ctrsim, a zero byte ends
// the string; the string may be of any length.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct TestCase {
    int line;  // line number in the file, from 1
    bool expect_accept;
    std::string_view text;  // valid until the next read
};

// A malformed line.
struct TestListError {
    int line;
    std::size_t column;  // from 1, in bytes
    std::string message;
};

struct TestReader {
    std::FILE* in = nullptr;  // read in blocks; null when the whole text is in `unread`
    std::string_view unread;  // the bytes at hand, in `block` or the text given
    std::vector<char> block;
    std::string decoded;     // a quoted string's bytes
    std::size_t offset = 0;  // in the file, of the first byte not yet in a line
    int line = 0;            // the last line read
    bool at_end = false;
    bool failed = false;  // a read error ended the file early
};

// Reads from the current position of `in`, which stays open.
TestReader read_tests_from(std::FILE* in);
// Reads a list held in memory, which must outlive the reader.
TestReader read_tests_in(std::string_view text);

enum class TestRead { test, malformed, end };

// The next case, skipping the lines that hold none, or the next malformed
// line; `end` at the end of the file or after a read error (`failed`).
TestRead next_test(TestReader& reader, TestCase& test, TestListError& error);

// "FILE:LINE:COLUMN: error: MESSAGE\n".
std::string format_test_error(std::string_view path, const TestListError& error);
