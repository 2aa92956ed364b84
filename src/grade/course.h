// What every submission is graded against: the reference machine, the
// strings of the enumeration and the graded lines with the reference's
// outcomes, worked out once before any submission.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/output.h"
#include "grade/options.h"
#include "machine/machine.h"
#include "machine/outcome.h"

struct GradedLine {
    const char* file;  // TESTS or the hidden TESTS, as given
    int line;          // in that file, from 1
    std::string text;
    bool says_accept;  // the word of the line, which only a warning consults
    bool hidden;
    Outcome reference;  // the outcome expected
};

struct Course {
    const GradeOptions& options;
    Machine reference;
    std::string alphabet;           // distinct bytes in increasing order
    std::vector<GradedLine> lines;  // those of TESTS, then those of the hidden TESTS

    // A point for each length 0 to max_length and for each graded line, and
    // with --prove one for the proof, the last item.
    int items() const { return static_cast<int>(options.max_length + 1 + lines.size() + (options.prove ? 1 : 0)); }
    std::size_t proof_item() const { return options.max_length + 1 + lines.size(); }
};

// Loads the reference and reads the tests files. A file that cannot be read
// ends the program with status 2, a reference that does not load with its
// diagnostics and status 3.
Course load_course(const GradeOptions& options);

// The same, where a failure is returned rather than ending the program: no
// course, and `failure` holding the message that ctrsim-grade writes and
// its status. Malformed lines and warnings go to `messages` as they are
// found.
std::optional<Course> make_course(const GradeOptions& options, Output& messages, Failure& failure);
