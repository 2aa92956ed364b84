/*
 * Scans the arguments from left to right and ends the program at the first --help or --version, so
 * the earlier one wins; with neither, control returns to the caller.
 */
#include "common/help.h"

#include <string>

#include "common/output.h"

void answer_help_or_version(int argc, char** argv, std::string_view name, std::string_view help) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            out_text(standard_output(), help);
            end_program(0);
        }
        if (arg == "--version") {
            out_text(standard_output(), std::string(name) + " (ctrsim) " + std::string(ctrsim_version) + "\n");
            end_program(0);
        }
    }
}
