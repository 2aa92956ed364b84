// The feedback a student can act on, as text: a feedback file, and the
// message the platforms show.
#pragma once

#include <string>
#include <vector>

#include "grade/course.h"
#include "grade/grading.h"

// The diagnostics when the submission does not load; otherwise the score,
// the lengths that did not pass, the shortest counterexample with both
// traces side by side and the first step where they part, then the graded
// lines that did not pass. Hidden lines are only counted.
std::string feedback_text(const Course& course, const Grade& grade);

// Just the diagnostics of a submission that does not load, each as
// ctrsim-lint writes it.
std::string diagnostics_text(const Grade& grade);

// A file name in the feedback folder for each submission, in order: the
// path with every byte but letters, digits, '.', '-' and '_' turned into
// '_', without the dots and '_' it begins with, at most 200 bytes, ".txt" added, and "-2", "-3"...
// before it when two paths give the same name. Never a path.
std::vector<std::string> feedback_names(const std::vector<const char*>& paths);
