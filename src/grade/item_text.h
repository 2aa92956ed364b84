// The words every gradebook uses for the items of a grade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "grade/course.h"
#include "grade/grading.h"

const char* mark_name(Mark mark);     // "passed", "failed", "undecided"
const char* standing_name(Standing);  // "loaded", "refused", "error", "timed out"

// What stands before the message of a submission that was not graded:
// "ctrsim says: " of one that does not load, nothing of a file that cannot
// be read, "Grading stopped: " when its grading stopped.
const char* message_lead(const Grade& grade);

// Items are numbered: the lengths 0 to max_length, then the graded lines.
// "strings of length 3"; "tests.txt:4: \"aabb\"", with the tests file as
// given, or on the platforms its base name alone and of a string over 100
// bytes its first 100 and its length: "tests.txt:4: \"aaa...\"... (400,000 bytes)".
std::string item_name(const Course& course, std::size_t item);
Mark item_mark(const Grade& grade, std::size_t item);
bool item_hidden(const Course& course, std::size_t item);

// What happened, in one line: "differs on 2 of 8 strings, the first "aab":
// expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)".
std::string item_detail(const Course& course, const Grade& grade, std::size_t item);

// "expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)": the
// reference's outcome, then the submission's.
std::string expected_got(const Course& course, const Grade& grade, const Outcome& expected, const Outcome& got);

// A count with a comma between groups of three digits: "799,950".
std::string thousands(uint64_t count);

// Where to cut the text to keep at most `limit` bytes (at most its size),
// never inside a UTF-8 character.
std::size_t character_cut(std::string_view text, std::size_t limit);

// The text when it has at most `limit` bytes; else as many of its first
// bytes as fit, never half a UTF-8 character, then "... (N bytes left out)".
std::string capped(std::string_view text, std::size_t limit);

// The most bytes of one message (an outcome, a diagnostic's message, ctrsim's
// refusal) and of one item's detail that any gradebook or feedback shows.
constexpr std::size_t message_bytes = 300;
constexpr std::size_t detail_bytes = 2000;
