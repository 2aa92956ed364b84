// The command line of ctrsim-check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

enum class Format { text, json, junit };

struct Options {
    const char* description = nullptr;
    const char* tests = nullptr;  // optional with a reference
    const char* reference = nullptr;
    std::optional<std::string> alphabet;  // as given; by default the symbols of both machines
    std::size_t max_length = 10;
    bool all = false;
    bool trace = false;
    bool share_prefixes = true;
    uint64_t max_steps = 1000000;
    Format format = Format::text;
    bool prove = false;                       // with a reference: prove when nothing differs
    const char* certificate = nullptr;        // --certificate: where the proof's certificate goes
    const char* check_certificate = nullptr;  // --check-certificate FILE REF DESCRIPTION
};

// The longest string compared, as ctrsim reads at most 128 bytes a line.
constexpr std::size_t longest_string = 128;

// Reads the command line; a malformed one ends the program with a line that
// names the problem and status 2, and --help or --version with status 0.
Options parse_command_line(int argc, char** argv);
