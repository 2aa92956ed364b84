// TESTS as ctrsim-check reads it: a file read in blocks, from the start to
// check every line, and again from any line already read; a pipe, which
// cannot be read twice, is kept in memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "check/test_list.h"
#include "common/exit_status.h"
#include "common/output.h"

struct TestsFile {
    const char* path;
    std::FILE* in;     // a file that can be read again,
    std::string text;  // or else the whole list, read once
};

// Where a reading starts: the byte offset of a line and the number of the
// line before it.
struct TestsPlace {
    std::size_t offset = 0;
    int line = 0;
};

// Opens `path`; one that cannot be opened or read ends the program with
// its reason and status 2.
TestsFile open_tests(const char* path);

TestReader read_tests_at(TestsFile& tests, const TestsPlace& at);

// Where the reader's next line begins.
inline TestsPlace next_place(const TestReader& reader) { return {reader.offset, reader.line}; }

// After a reading: a read error ends the program with status 2.
void end_if_unread(const TestsFile& tests, const TestReader& reader);

// Writes a malformed line's error to standard error, as
// "FILE:LINE:COLUMN: error: ...".
void report_malformed(const TestsFile& tests, const TestListError& error);

// Checks every line before anything is graded: each malformed one is
// reported, then the program ends with status 2.
void check_every_line(TestsFile& tests);

// Calls grade(test) for each case from `at` on.
template <typename Grade>
void grade_tests(TestsFile& tests, const TestsPlace& at, Grade grade) {
    TestReader reader = read_tests_at(tests, at);
    TestCase test;
    TestListError error;
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;) {
        // Only when the file changed since it was checked.
        if (read == TestRead::malformed) {
            report_malformed(tests, error);
            end_program(exit_usage);
        }
        grade(test);
    }
    end_if_unread(tests, reader);
}
