// The gradebook in each format: what comes before the first submission,
// each submission's entry, and what comes after the last one. Entries are
// written in the order of the command line as they are ready.
#pragma once

#include <string>

#include "grade/course.h"
#include "grade/grading.h"

std::string gradebook_head(const Course& course);
// `first`: the entry of the first submission.
std::string gradebook_entry(const Course& course, const Grade& grade, bool first);
std::string gradebook_tail(const Course& course);

// CSV (RFC 4180): a header row, then one row a submission: file, load
// (loaded, refused, error or timed out), score, maximum, passed, failed,
// undecided, the first counterexample as "STRING" with its bytes escaped,
// the errors, warnings and notes of ctrsim-lint, the feedback file's name.
// A field that a spreadsheet would read as a formula begins with '.
std::string csv_header();
std::string csv_row(const Grade& grade);

// One document for one submission on the platforms.
std::string gradescope_results(const Course& course, const Grade& grade);
std::string prairielearn_results(const Course& course, const Grade& grade);
