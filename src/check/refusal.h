// Loading a description for a program that reports on it: the machine, or
// a refusal that a report can show, with ctrsim's own message and every
// diagnostic of ctrsim-lint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/output.h"
#include "lint/diagnostic.h"
#include "machine/machine.h"

struct Refusal {
    std::string path;
    // ctrsim's message, with the status exit_usage when the file cannot be
    // read and exit_refused when it is read but not loaded.
    Failure failure;
    std::string bytes;                    // the description as read, for showing the diagnostics' lines
    std::vector<Diagnostic> diagnostics;  // ctrsim-lint's, in the order of their lines
};

struct MachineOrRefusal {
    Machine machine;
    std::string bytes;  // the description as read, when it loaded
    std::optional<Refusal> refusal;
};

// Loads `path` as ctrsim does, with the same messages, writing the cautions
// about decrements to `cautions` as the lines are read.
MachineOrRefusal load_or_refuse(const char* path, Output& cautions);

// The same for a description already read from `path`.
MachineOrRefusal load_bytes_or_refuse(const char* path, std::string bytes, Output& cautions);

// ctrsim's message without its final newline, for the reports.
std::string refusal_message(const Refusal& refusal);
