// Loading a description: the steps every program built on the machine takes
// before it runs anything.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "common/failure.h"
#include "common/output.h"
#include "machine/machine.h"

struct LoadOptions {
    Output* listing;   // the state and transition listings, when `verbose`
    Output* cautions;  // the cautions about decrements, as the lines are read
    bool verbose = false;
};

// The machine, or why it could not be loaded: the exact message ctrsim
// writes to standard error and its exit status.
struct Loaded {
    Machine machine;
    std::optional<Failure> failure;
};

// Reads the description, requires a start state and builds the state and
// transition tables, listing them when verbose.
Loaded load_from_stream(FILE* in, const LoadOptions& options);
Loaded load_from_bytes(std::string_view bytes, const LoadOptions& options);

// Opens `path` first; "Cannot open PATH for reading" when it cannot.
Loaded load_from_file(const char* path, const LoadOptions& options);

// What the programs do: loads from `path` with the listings on standard
// output and the cautions on standard error; on a failure writes its message
// and ends with its status.
Machine load_or_exit(const char* path, bool verbose = false);
