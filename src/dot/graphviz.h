// Asking Graphviz's dot for the layout of a drawing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/failure.h"

// Runs `dot -Tplain` (found on PATH, started without a shell) with `drawing`
// on its standard input and its standard error left as ours; its standard
// output is appended to `plain`. A failure, with status exit_usage (2, as
// for a file that cannot be read), when dot cannot be started or does not
// end with status 0.
std::optional<Failure> run_dot_plain(std::string_view drawing, std::string& plain);

// The same with another output format of dot's, `-Tsvg` for instance.
std::optional<Failure> run_dot(std::string_view drawing, const char* format, std::string& output);
