/*
 * Turns argv into a GradeOptions in two stages: each argument is stored as it comes, then the
 * rules that span several options are checked once all are known. The table of rules tells
 * read_arguments what to accept, and set_option matches the same names again to pick the field. A
 * new option therefore needs a row in the table and a branch in set_option, besides its place in
 * the usage and help texts. Problems end the process from here, so the caller only sees options
 * that passed the checks.
 */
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
    "[--alphabet CHARS] [--max-steps S] [--jobs N] [--time-limit SECONDS] [--feedback DIR] [--all-or-nothing] "
    "[--prove] [--slow-fails] [--format csv|json|gradescope|prairielearn] SUBMISSION...\n"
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
    "  --time-limit SECONDS   wall-clock seconds for each submission's grading (default 60)\n"
    "  --feedback DIR         a text file for each submission in DIR\n"
    "  --all-or-nothing       the maximum when every item passed, else 0\n"
    "  --prove                one more point, for a proof of REF's outcome on every string\n"
    "  --slow-fails           with --prove: a run past S steps fails even when proven right\n"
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

constexpr std::string_view program = "ctrsim-grade";

// The third column is the wording for what the value should be. Rows with Takes::any_value have
// none, because number_argument or word_argument judges their values in set_option. Rows with a
// name alone are flags, whose value set_option never reads.
constexpr OptionRule rules[] = {
    {"--reference", Takes::value, "a file name"},
    {"--tests", Takes::value, "a file name"},
    {"--hidden-tests", Takes::value, "a file name"},
    {"--feedback", Takes::value, "a directory name"},
    {"--alphabet", Takes::value, "the symbols of the strings"},
    {"--max-length", Takes::any_value},
    {"--max-steps", Takes::any_value},
    {"--jobs", Takes::any_value},
    {"--time-limit", Takes::any_value},
    {"--format", Takes::any_value},
    {"--all-or-nothing"},
    {"--prove"},
    {"--slow-fails"},
};

// Sets the option of `arg`.
void set_option(const Argument& arg, GradeOptions& options) {
    // Only the first pair spells out its type; the others convert to it. The fields keep a pointer
    // to the argument's text, not a copy, so that text must end in a null byte and outlive the
    // options, as argv's does.
    for (auto [name, field] : {std::pair{std::string_view("--reference"), &options.reference},
                               {"--tests", &options.tests},
                               {"--hidden-tests", &options.hidden_tests},
                               {"--feedback", &options.feedback}})
        if (named(arg, name)) *field = arg.value.data();
    // Setting the optional is what tells a given alphabet from the default, the symbols of the
    // reference.
    if (named(arg, "--alphabet")) options.alphabet = std::string(arg.value);
    // Both ends are included: 2 gives three items, for the lengths 0, 1 and 2. At 128 there are
    // 129 length entries, the count the platform documents rely on when they never fold lengths.
    if (named(arg, "--max-length")) options.max_length = number_argument<std::size_t>(program, arg, 0, 128);
    if (named(arg, "--max-steps")) options.max_steps = number_argument<uint64_t>(program, arg, 0, UINT64_MAX);
    // Zero is refused here because a jobs value of 0 in the options means one for each available
    // core.
    if (named(arg, "--jobs")) options.jobs = number_argument<unsigned>(program, arg, 1, 4096);
    if (named(arg, "--time-limit")) options.time_limit = number_argument<unsigned>(program, arg, 1, 86400);
    if (named(arg, "--format"))
        options.format = word_argument(program, arg,
                                       {std::pair{std::string_view("csv"), GradebookFormat::csv},
                                        {"json", GradebookFormat::json},
                                        {"gradescope", GradebookFormat::gradescope},
                                        {"prairielearn", GradebookFormat::prairielearn}});
    if (named(arg, "--all-or-nothing")) options.all_or_nothing = true;
    if (named(arg, "--slow-fails")) options.slow_fails = true;
    // A build without the prover refuses the option during parsing, before any submission is
    // graded.
    if (named(arg, "--prove")) {
#ifndef CTRSIM_PROVER
        end_with({"ctrsim-grade: this build has no prover (it needs Z3): --prove is not available\n", exit_usage});
#endif
        options.prove = true;
    }
}

}  // namespace

GradeOptions parse_grade_command_line(int argc, char** argv) {
    // Comes before the other checks, so --help is answered even when REF and the submissions are
    // missing.
    answer_help_or_version(argc, argv, program, std::string(usage_line) + "\n" + std::string(help_text));
    GradeOptions options;
    // These point into `arguments`, which is const and lives to the end of the function, so the
    // addresses hold. They let the later errors quote the option as it was written.
    const Argument* format = nullptr;
    const Argument* slow_fails = nullptr;
    const std::vector<Argument> arguments = read_arguments(program, argc, argv, rules, true);
    for (const Argument& arg : arguments) {
        // Submissions keep their order on the command line, which is also the order of the
        // gradebook's entries.
        if (!arg.option) {
            options.submissions.push_back(arg.value.data());
            continue;
        }
        set_option(arg, options);
        if (named(arg, "--format")) format = &arg;
        if (named(arg, "--slow-fails")) slow_fails = &arg;
    }
    if (options.reference == nullptr) usage_error(program, "--reference REF is missing");
    if (options.submissions.empty()) usage_error(program, "no SUBMISSION given");
    // Checked after the loop, so --slow-fails may stand before --prove.
    if (slow_fails && !options.prove) usage_error(program, slow_fails->written, "only with --prove");
    // `format` cannot be null where it is used below: the default is csv, so one_only is true only
    // after a --format was seen. Two submissions are fine with json but end the run with
    // gradescope.
    const bool one_only =
        options.format == GradebookFormat::gradescope || options.format == GradebookFormat::prairielearn;
    if (one_only && options.submissions.size() != 1)
        usage_error(program, format->written,
                    "grades exactly one SUBMISSION, " + std::to_string(options.submissions.size()) + " given");
    return options;
}
