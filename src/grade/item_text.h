// The words every gradebook uses for the items of a grade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "grade/course.h"
#include "grade/grading.h"

const char* mark_name(Mark mark);     // "passed", "failed", "undecided"
const char* standing_name(Standing);  // "loaded", "refused", "error"

// Items are numbered: the lengths 0 to max_length, then the graded lines.
// "strings of length 3"; "tests.txt:4: \"aabb\"", with the tests file as
// given, or its base name alone on the platforms.
std::string item_name(const Course& course, std::size_t item);
Mark item_mark(const Grade& grade, std::size_t item);
bool item_hidden(const Course& course, std::size_t item);

// What happened, in one line: "differs on 2 of 8 strings, the first "aab":
// expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)".
std::string item_detail(const Course& course, const Grade& grade, std::size_t item);

// "expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)": the
// reference's outcome, then the submission's.
std::string expected_got(const Course& course, const Grade& grade, const Outcome& expected, const Outcome& got);
