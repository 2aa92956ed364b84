// ctrsim.grade: a class graded as ctrsim-grade grades it, each submission in
// a child process of its own, with the GIL released meanwhile.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct GradeCall {
    std::string reference;
    std::vector<std::string> submissions;
    std::optional<std::string> tests, hidden_tests, alphabet;
    std::size_t max_length = 10;
    uint64_t max_steps = 1000000;
    unsigned jobs = 0;  // 0: one a core
    unsigned time_limit = 60;
    bool all_or_nothing = false, prove = false, slow_fails = false;
};

// (the CSV gradebook, the warnings ctrsim-grade writes to standard error).
// A reference that does not load, a tests file that cannot be read or has
// malformed lines, or no symbol to grade on raises ValueError with
// ctrsim-grade's message.
pybind11::tuple grade_call(const GradeCall& call);
