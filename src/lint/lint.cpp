/*
 * Parses a description, checks the machine built from what the parser kept, and sorts the findings
 * of both steps by place.
 */
#include "lint/lint.h"

#include <algorithm>

#include "lint/checks.h"
#include "lint/parser.h"

const char* severity_name(Severity severity) {
    switch (severity) {
        case Severity::error: return "error";
        case Severity::warning: return "warning";
        case Severity::note: return "note";
    }
    return "";
}

std::vector<Diagnostic> lint_description(std::string_view bytes) {
    std::vector<Diagnostic> diagnostics;
    Description description = parse_description(bytes, diagnostics);
    check_machine(description, diagnostics);
    // Stable, so at equal offsets the parser's diagnostics stay ahead of those from check_machine.
    std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Diagnostic& a, const Diagnostic& b) {
        bool whole_a = a.line == 0, whole_b = b.line == 0;
        // When just one of the two concerns the whole file, it goes last whatever its offset.
        if (whole_a != whole_b) return whole_b;
        return a.offset < b.offset;
    });
    return diagnostics;
}
