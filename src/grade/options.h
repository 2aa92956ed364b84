// The command line of ctrsim-grade.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class GradebookFormat { csv, json, gradescope, prairielearn };

struct GradeOptions {
    const char* reference = nullptr;
    const char* tests = nullptr;
    const char* hidden_tests = nullptr;   // graded as tests; shown on the platforms after the deadline
    std::optional<std::string> alphabet;  // as given; by default the symbols of the reference
    std::size_t max_length = 10;
    uint64_t max_steps = 1000000;
    unsigned jobs = 0;         // 0: one for each core this process may run on
    unsigned time_limit = 60;  // seconds of wall-clock time for each submission's grading
    const char* feedback = nullptr;
    GradebookFormat format = GradebookFormat::csv;
    bool all_or_nothing = false;
    bool prove = false;  // one more point: a proof of the reference's outcome on every string
    // With --prove: a run that reaches the step bound fails its item even
    // where the proof shows its outcome right.
    bool slow_fails = false;
    std::vector<const char*> submissions;
};

// Reads the command line. --help and --version answer and end with status 0;
// a malformed command line ends with a line that names the problem and
// status 2.
GradeOptions parse_grade_command_line(int argc, char** argv);
