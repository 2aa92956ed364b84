// The feedback a student can act on, as text: a feedback file, and the
// message the platforms show.
#pragma once

#include <string>
#include <vector>

#include "grade/course.h"
#include "grade/grading.h"

// The score; for a submission that does not load ctrsim's message and its
// diagnostics; otherwise the lengths that did not pass, the shortest
// counterexample with both traces side by side and the first step where
// they part, the graded lines that did not pass (hidden lines only
// counted), then ctrsim-lint's remarks, which cost nothing. Shown as
// shown_text shows text (valid UTF-8, other bytes as \xHH), at most 256 KiB.
std::string feedback_text(const Course& course, const Grade& grade);

// A file name in the feedback folder for each submission, in order: the
// base name of its path, with the parent folder's name before it when
// another submission has the same base name; bytes unsafe in a file name
// turned into '_'; at most 200 bytes, ".txt" added, and "-2", "-3"...
// before it when a name is taken (ASCII letters of either case being the
// same). Never a path, never "." or "..".
std::vector<std::string> feedback_names(const std::vector<const char*>& paths);
