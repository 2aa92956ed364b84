// Reading a description line by line as ctrsim does, but going on at the
// next line after an error, so that every syntax problem is found in one pass.
#pragma once

#include <string_view>
#include <vector>

#include "lint/description.h"
#include "lint/diagnostic.h"

// Appends the syntax errors and the decrement cautions to `diagnostics`, in
// file order. The first error is at the token where ctrsim stops.
Description parse_description(std::string_view bytes, std::vector<Diagnostic>& diagnostics);
