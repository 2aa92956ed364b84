// Checks of the machine as a whole, over the complete transition lines.
#pragma once

#include <vector>

#include "lint/description.h"
#include "lint/diagnostic.h"

// Conflicts (errors, as ctrsim refuses them), a symbol that wins over a
// transition reading nothing (notes), no transition from the start state
// (an error) and, when the syntax is clean, unreachable states (warnings).
void check_machine(const Description& description, std::vector<Diagnostic>& diagnostics);
