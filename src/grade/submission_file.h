// Reading a submission: a regular file only, so that a FIFO, a device or a
// folder among the submissions cannot stall its grading.
#pragma once

#include <optional>
#include <string>

#include "common/failure.h"

// Appends the file's bytes; the failure to report when it is not a regular
// file or cannot be read. Opening never waits (a FIFO with no writer would).
std::optional<Failure> read_submission(const char* path, std::string& bytes);
