// ctrsim-lint DESCRIPTION...: reports every problem of each description,
// GCC style, on standard output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/help.h"
#include "common/read_file.h"
#include "lint/format.h"
#include "lint/lint.h"
#include "lint/text.h"

namespace {

// Needs both a terminal on standard output and no NO_COLOR value; a NO_COLOR set to the empty
// string counts as unset, so colour stays on.
bool use_colour() {
    const char* no_colour = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) == 1 && (no_colour == nullptr || *no_colour == '\0');
}

void write_out(const std::string& text) {
#ifdef CTRSIM_LINT_CHECK_OUTPUT
    // Built for the fuzzer and the sanitizers: output that is not UTF-8 is
    // a crash it can find.
    if (!is_valid_utf8(text)) std::abort();
#endif
    // The result is not looked at here: a failed write leaves the stream's error flag set, which
    // main tests once after the last file.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

constexpr std::string_view usage_text = "Usage: ctrsim-lint DESCRIPTION...\n       ctrsim-lint --help | --version\n";

constexpr std::string_view help_text =
    "Reports every problem of each DESCRIPTION at once, as FILE:LINE:COLUMN: error|warning|note: MESSAGE,\n"
    "with the line and a caret under the place; in colour on a terminal unless NO_COLOR is set.\n"
    "\n"
    "  --help     this help\n"
    "  --version  the version\n"
    "\n"
    "Exit status:\n"
    "  0  no error (warnings and notes allowed)\n"
    "  2  a usage error, or a file that cannot be read\n"
    "  3  an error in a description: ctrsim would not load it\n"
    "\n"
    "The manual page ctrsim-lint(1) says more: man ctrsim-lint\n";

}  // namespace

int main(int argc, char** argv) {
    answer_help_or_version(argc, argv, "ctrsim-lint", std::string(usage_text) + "\n" + std::string(help_text));
    // No options but --help and --version.
    if (read_arguments("ctrsim-lint", argc, argv, {}).empty()) usage_error("ctrsim-lint", "no DESCRIPTION given");
    bool colour = use_colour();
    int status = exit_passed;
    for (int i = 1; i < argc; ++i) {
        std::string bytes;
        if (!read_file(argv[i], bytes)) {
            // Copied before the flush below, which may itself change errno.
            std::string reason = std::strerror(errno);
            // Pushes out the diagnostics of earlier files first, so that they precede this message
            // when both streams go to the same place.
            std::fflush(stdout);
            std::fprintf(stderr, "ctrsim-lint: cannot read %s: %s\n", show_name(argv[i]).c_str(), reason.c_str());
            // Overrides exit_refused, while an error below replaces only exit_passed: with one
            // unreadable file and one refused description, the status is exit_usage in either
            // order.
            status = exit_usage;
            continue;
        }
        std::string out;
        for (const Diagnostic& d : lint_description(bytes)) {
            // Must be given the same bytes that were linted, since a diagnostic's offset and
            // length index into them.
            out += format_diagnostic(d, argv[i], bytes, colour);
            // An error is what ctrsim would refuse the description for.
            if (d.severity == Severity::error && status == exit_passed) status = exit_refused;
        }
        write_out(out);
    }
    // The flush writes what is still buffered; ferror also catches a write that failed earlier,
    // even if this flush succeeds. Lost output outranks the status gathered so far.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "ctrsim-lint: cannot write to standard output: %s\n", std::strerror(errno));
        return exit_usage;
    }
    return status;
}
