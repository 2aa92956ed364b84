// The list of graded strings that ctrsim-check reads: one case a line,
// "accept STRING" or "reject STRING".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct TestCase {
    int line;  // line number in the file, from 1
    bool expect_accept;
    std::string text;  // at most 128 bytes, no newline
};

// Reads every case of `in`. A line that is empty or starts with "//" is
// skipped; a bare "accept" or "reject" is the empty string. On a malformed
// line returns false with `error` naming the line.
bool read_test_list(FILE* in, std::vector<TestCase>& cases, std::string& error);
