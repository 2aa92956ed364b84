// Grading one submission: its standing, a mark for each length of the
// enumeration and each graded line, and the score they give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/compare.h"
#include "grade/course.h"
#include "grade/pool.h"
#include "lint/diagnostic.h"
#include "machine/machine.h"
#include "machine/outcome.h"

// passed: the submission agrees with the reference on every string of the
// item, each run decided on both sides. failed: some string differs, or
// the reference decides it and the submission reaches the step bound.
// undecided: nothing differs but the reference reaches the step bound on
// some string; it earns no point.
enum class Mark { passed, failed, undecided };

// loaded; refused: the description does not load (or is not a regular
// file); error: grading it stopped (a crash, or memory ran out), reported by
// the pool; timed_out: its grading passed the wall-clock limit.
enum class Standing { loaded, refused, error, timed_out };

struct LengthMark {
    LengthTotals tally;
    Mark mark;
    // failed: the runs on the first string that differs
    std::optional<Outcome> expected, outcome;
    bool slow = false;  // its only failures are slow runs that the proof shows right (slow_runs)
};

struct LineMark {
    Mark mark;
    Outcome outcome;    // the submission's
    bool slow = false;  // as LengthMark::slow
};

// With --prove: whether the submission has the reference's outcome on every
// string. passed: proven, both halting on every string; failed: a string
// differs (found by the proof, or the submission already lost a point);
// undecided: no proof for every string.
struct ProofMark {
    Mark mark;
    std::string detail;
    std::optional<std::string> difference;     // found by the proof
    std::optional<Outcome> expected, outcome;  // on it
};

struct Grade {
    std::string file;           // as given on the command line
    std::string feedback_file;  // its name in the feedback folder; empty without --feedback
    Standing standing = Standing::error;
    std::string message;  // refused: ctrsim's message; error, timed_out: what stopped the grading
    bool unread = false;  // refused: the file is not a regular file or cannot be read
    std::string bytes;    // the description, for showing its diagnostics
    std::vector<Diagnostic> diagnostics;
    Machine machine;
    std::vector<LengthMark> lengths;  // 0 to max_length
    std::vector<LineMark> lines;      // as Course::lines
    std::optional<ProofMark> proof;   // with --prove
    // The shortest string on which the submission fails, in length-then-byte
    // order over the enumeration, else of the first failed line.
    std::optional<std::string> counterexample;
    int passed = 0, failed = 0, undecided = 0;
    int score = 0, maximum = 0;
};

Grade grade_submission(const Course& course, const char* path);

// The proof's mark, once the lengths and lines are marked (proof_mark.cpp).
// It is tried when every failure is a slow run (the reference decides, the
// submission reaches the step bound), and is then failed unless it passes.
ProofMark prove_submission(const Course& course, const Grade& grade);

// A grade for a submission whose grading stopped (error or timed_out):
// nothing earned.
Grade grade_error(const Course& course, const char* path, Standing standing, std::string message);

// The grade of a submission whose grading child did not end whole: it
// passed the time limit (timed_out), or crashed or ran out of memory
// (error), as `end` tells.
Grade unfinished_grade(const Course& course, const char* path, const ChildEnd& end);

// What the exit status says of it: 1 a point was lost (or it does not load),
// 4 none was but some item is undecided, else 0.
int grade_status(const Grade& grade);
