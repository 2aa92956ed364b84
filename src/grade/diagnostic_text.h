// The diagnostics of a submission as the gradebooks and feedback show them:
// counted by severity, the first 50 written out with their messages and
// lines capped, and a description that is no text named as such instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "grade/grading.h"
#include "lint/diagnostic.h"

// The most diagnostics written out for one submission.
constexpr std::size_t shown_diagnostics_most = 50;
// The most bytes of a description's line shown under a diagnostic.
constexpr std::size_t shown_line_bytes = 160;

struct DiagnosticCounts {
    std::size_t errors = 0, warnings = 0, notes = 0;
};
DiagnosticCounts count_diagnostics(const std::vector<Diagnostic>& diagnostics);

// Why `bytes` are no text, or "" when they are. No text: a zero byte, or
// more than a third of the bytes neither printable ASCII, a tab, a line end
// (LF, CR) nor part of a UTF-8 character (a file saved as UTF-16, an image,
// an archive, a program). "it holds a zero byte (byte 3 of 1,024)".
std::string not_text_reason(std::string_view bytes);

// The diagnostic as ctrsim-lint writes it, with its message capped and a
// line longer than shown_line_bytes shown as that many bytes around the
// column, "..." where it is cut, then the number of its bytes left out.
std::string shown_diagnostic(const Diagnostic& diagnostic, std::string_view path, std::string_view bytes);

// The texts that list a grade's diagnostics, each ending with a newline:
// for a submission refused as no text, "FILE is not a text file: REASON"
// alone; else the first diagnostics shown, then "... and 799,950 more".
std::vector<std::string> shown_diagnostics(const Grade& grade);
