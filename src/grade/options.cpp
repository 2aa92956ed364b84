#include "grade/options.h"

#include <string>
#include <string_view>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/help.h"
#include "common/output.h"

namespace {

constexpr std::string_view usage_line =
    "Usage: ctrsim-grade --reference REF [--tests TESTS] [--hidden-tests TESTS] [--max-length N] "
    "[--alphabet CHARS] [--max-steps S] [--jobs N] [--feedback DIR] [--all-or-nothing] [--prove] "
    "[--format csv|json|gradescope|prairielearn] SUBMISSION...\n"
    "       ctrsim-grade --help | --version\n";

constexpr std::string_view help_text =
    "Grades each SUBMISSION, a description of a two-counter machine, against the\n"
    "reference REF on every string up to a length and on the strings of TESTS,\n"
    "each in a process of its own, and writes a gradebook on standard output:\n"
    "  ctrsim-grade --reference ref.ctr --tests ref.tests --feedback fb subs/*.ctr > grades.csv\n"
    "\n"
    "  --reference REF        the machine whose outcomes are expected\n"
    "  --tests TESTS          one point for each line, accept STRING or reject STRING\n"
    "  --hidden-tests TESTS   graded as TESTS, shown on the platforms after the deadline\n"
    "  --max-length N         one point for each length 0 to N (default 10, at most 128)\n"
    "  --alphabet CHARS       the symbols of the strings (default: those REF reads)\n"
    "  --max-steps S          the step bound of each run (default 1000000)\n"
    "  --jobs N               submissions graded at once (default: one a core)\n"
    "  --feedback DIR         a text file for each submission in DIR\n"
    "  --all-or-nothing       the maximum when every item passed, else 0\n"
    "  --prove                one more point, for a proof of REF's outcome on every string\n"
    "  --format FORMAT        csv (the default), json, gradescope or prairielearn\n"
    "                         (the last two for one SUBMISSION)\n"
    "  --help                 this help\n"
    "  --version              the version\n"
    "\n"
    "Exit status:\n"
    "  0  every submission earned every point\n"
    "  1  some submission lost a point: a difference, a failed line, or it does\n"
    "     not load\n"
    "  2  a usage error, or a file that cannot be read or written\n"
    "  3  the reference does not load\n"
    "  4  nothing failed, but the reference left some strings undecided\n"
    "\n"
    "The manual page ctrsim-grade(1) says more: man ctrsim-grade\n";

[[noreturn]] void usage() { end_with({std::string(usage_line), exit_usage}); }

bool parse_format(std::string_view name, GradebookFormat& format) {
    for (const auto& [word, value] : {std::pair{std::string_view("csv"), GradebookFormat::csv},
                                      {"json", GradebookFormat::json},
                                      {"gradescope", GradebookFormat::gradescope},
                                      {"prairielearn", GradebookFormat::prairielearn}}) {
        if (name != word) continue;
        format = value;
        return true;
    }
    return false;
}

// Reads one option, "--name", "--name value" or "--name=value", at argv[i],
// moving i past its value; false when it is malformed.
bool parse_option(int argc, char** argv, int& i, GradeOptions& options) {
    const std::string_view arg = argv[i];
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (name == "--all-or-nothing") {
        options.all_or_nothing = true;
        return equals == std::string_view::npos;
    }
    if (name == "--prove") {
#ifndef CTRSIM_PROVER
        end_with({"ctrsim-grade: this build has no prover (it needs Z3): --prove is not available\n", exit_usage});
#endif
        options.prove = true;
        return equals == std::string_view::npos;
    }
    const char* value = option_value(argc, argv, i);
    if (value == nullptr) return false;
    for (auto [option, field] : {std::pair{std::string_view("--reference"), &options.reference},
                                 {"--tests", &options.tests},
                                 {"--hidden-tests", &options.hidden_tests},
                                 {"--feedback", &options.feedback}}) {
        if (name != option) continue;
        *field = value;
        return *value != '\0';
    }
    if (name == "--alphabet") {
        options.alphabet = value;
        return true;
    }
    if (name == "--max-length") return parse_number<std::size_t>(value, 0, 128, options.max_length);
    if (name == "--max-steps") return parse_number<uint64_t>(value, 0, UINT64_MAX, options.max_steps);
    if (name == "--jobs") return parse_number<unsigned>(value, 1, 4096, options.jobs);
    if (name == "--time-limit") return parse_number<unsigned>(value, 1, 86400, options.time_limit);
    if (name == "--format") return parse_format(value, options.format);
    return false;
}

}  // namespace

GradeOptions parse_grade_command_line(int argc, char** argv) {
    answer_help_or_version(argc, argv, "ctrsim-grade", std::string(usage_line) + "\n" + std::string(help_text));
    GradeOptions options;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || !arg.starts_with("--")) {
            options.submissions.push_back(argv[i]);
        } else if (arg == "--") {
            options_end = true;
        } else if (!parse_option(argc, argv, i, options)) {
            usage();
        }
    }
    const bool one_only =
        options.format == GradebookFormat::gradescope || options.format == GradebookFormat::prairielearn;
    if (options.reference == nullptr || options.submissions.empty() || (one_only && options.submissions.size() != 1))
        usage();
    return options;
}
