// ctrsim-lint's engine: every problem of a description, as values.
#pragma once

#include <string_view>
#include <vector>

#include "lint/diagnostic.h"

// The diagnostics in the order of their lines (those of the whole file
// last). A description that ctrsim loads gets no error; one that it refuses
// gets an error where ctrsim's first problem lies.
std::vector<Diagnostic> lint_description(std::string_view bytes);
