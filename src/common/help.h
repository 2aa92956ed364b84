// --help and --version, answered the same way by every companion program.
#pragma once

#include <string_view>

// The version of the programs.
constexpr std::string_view ctrsim_version = "0.1.0";

// When "--help" or "--version" is among the arguments, writes `help`, or
// "NAME (ctrsim) VERSION", on standard output and ends the program with
// status 0.
void answer_help_or_version(int argc, char** argv, std::string_view name, std::string_view help);
