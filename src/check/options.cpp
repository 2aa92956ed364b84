/*
 * Turns the arguments of ctrsim-check into an Options value, or ends the program with a usage
 * error. The arguments are split by a table of rules, then walked twice: once to learn which mode
 * was asked for, once to set options and gather the bare file names in order. The mode then
 * decides how many file names are allowed and which field each one fills. Options keeps file names
 * as pointers into the arguments, not as copies, so it relies on argv staying in place.
 */
#include "check/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/help.h"

namespace {

constexpr std::string_view usage_text =
    "Usage: ctrsim-check DESCRIPTION TESTS [--max-steps N] [--format text|json|junit]\n"
    "       ctrsim-check --reference REF DESCRIPTION [TESTS] [--alphabet CHARS] [--max-length N] [--all] [--trace]"
    " [--no-prefix-sharing] [--max-steps N] [--format text|json|junit] [--prove] [--certificate FILE]\n"
    "       ctrsim-check --check-certificate FILE REF DESCRIPTION\n"
    "       ctrsim-check --help | --version\n";

// The defaults and limits here are plain text that repeats values held elsewhere: 1000000 steps,
// length 10 and text form in Options, 128 in longest_string. Change them together.
constexpr std::string_view help_text =
    "Grades a two-counter machine: runs the cases of TESTS (\"accept STRING\" or \"reject STRING\" a line),\n"
    "or compares it with the machine of REF on every string up to a length, then on the strings of TESTS.\n"
    "\n"
    "  --max-steps N        stop a run after N steps without a halt or loop proof (default 1000000)\n"
    "  --format FORMAT      text, json or junit (default text)\n"
    "  --reference REF      compare with the machine of REF; the options below need it\n"
    "  --alphabet CHARS     the symbols of the strings compared (default: those the machines read)\n"
    "  --max-length N       compare every string of at most N symbols, 0 to 128 (default 10)\n"
    "  --all                go on after the first difference, list the first 100, count them all\n"
    "  --trace              after each difference, the traces of both runs (text form only)\n"
    "  --no-prefix-sharing  run every string from the start (for checking and timing)\n"
    "  --prove              when nothing differs, try to prove the same outcome on every string\n"
    "  --certificate FILE   write the proof's certificate to FILE (implies --prove)\n"
    "  --check-certificate FILE\n"
    "                       check a certificate for REF and DESCRIPTION on its own\n"
    "  --help               this help\n"
    "  --version            the version\n"
    "\n"
    "Exit status:\n"
    "  0  every case passed, or no difference (with --prove: proven for every string)\n"
    "  1  a case failed, or a difference was found (by the search or the proof)\n"
    "  2  a usage error, or a file that cannot be read\n"
    "  3  the description (or the reference) does not load\n"
    "  4  no difference, but some strings were undecided (with --prove: no proof for every string)\n"
    "\n"
    "The manual page ctrsim-check(1) says more: man ctrsim-check\n";

constexpr std::string_view program = "ctrsim-check";

// A new option needs an entry here and a line in set_option, without which it would be read and
// have no effect; one that needs --reference must also be named in compares.
constexpr OptionRule rules[] = {
    {"--max-steps", Takes::any_value},
    {"--format", Takes::any_value},
    {"--reference", Takes::value, "a file name"},
    {"--check-certificate", Takes::value, "a file name"},
    {"--alphabet", Takes::value, "the symbols of the strings"},
    {"--max-length", Takes::any_value},
    {"--certificate", Takes::value, "a file name"},
    {"--all"},
    {"--trace"},
    {"--prove"},
    {"--no-prefix-sharing"},
};

// The options of the comparison, which need --reference.
bool compares(const Argument& arg) {
    for (std::string_view name :
         {"--alphabet", "--max-length", "--all", "--trace", "--prove", "--no-prefix-sharing", "--certificate"})
        if (named(arg, name)) return true;
    return false;
}

constexpr std::string_view not_with_check = "not with --check-certificate FILE REF DESCRIPTION";

// Sets the option of `arg`; the comparison's options without --reference,
// or any of them with --check-certificate, are usage errors.
void set_option(const Argument& arg, bool with_reference, bool checks_certificate, Options& options) {
    // Tested before the --reference rule, so that --all with --check-certificate is told the two
    // do not go together, not to add a --reference that would be refused as well.
    if (checks_certificate && (compares(arg) || named(arg, "--reference")))
        usage_error(program, arg.written, not_with_check);
    if (compares(arg) && !with_reference) usage_error(program, arg.written, "needs --reference REF");
    if (named(arg, "--all")) options.all = true;
    if (named(arg, "--trace")) options.trace = true;
    if (named(arg, "--prove")) options.prove = true;
    if (named(arg, "--no-prefix-sharing")) options.share_prefixes = false;
    if (named(arg, "--max-steps")) options.max_steps = number_argument<uint64_t>(program, arg, 0, UINT64_MAX);
    // Both bounds are allowed: 0 compares the empty string alone, 128 is the longest.
    if (named(arg, "--max-length")) options.max_length = number_argument<std::size_t>(program, arg, 0, longest_string);
    if (named(arg, "--format"))
        options.format = word_argument(
            program, arg,
            {std::pair{std::string_view("text"), Format::text}, {"json", Format::json}, {"junit", Format::junit}});
    // The optional stays unset without this option, and the caller then takes the symbols of both
    // machines.
    if (named(arg, "--alphabet")) options.alphabet = std::string(arg.value);
    // Only the pointer is kept and the length is lost, so the value has to run to the terminating
    // null of its argument.
    if (named(arg, "--reference")) options.reference = arg.value.data();
    if (named(arg, "--check-certificate")) options.check_certificate = arg.value.data();
    if (named(arg, "--certificate")) {
        options.certificate = arg.value.data();
        // Set here too, so that --certificate alone starts a proof, whether or not --prove is also
        // given.
        options.prove = true;
    }
}

}  // namespace

Options parse_command_line(int argc, char** argv) {
    answer_help_or_version(argc, argv, program, std::string(usage_text) + "\n" + std::string(help_text));
    const std::vector<Argument> arguments = read_arguments(program, argc, argv, rules);
    bool with_reference = false, checks_certificate = false;
    // The mode has to be known before any option is judged: in "--all --reference REF
    // DESCRIPTION", --all comes first and would otherwise be refused.
    for (const Argument& arg : arguments) {
        with_reference = with_reference || named(arg, "--reference");
        checks_certificate = checks_certificate || named(arg, "--check-certificate");
    }
    Options options;
    std::vector<const char*> paths;
    for (const Argument& arg : arguments) {
        if (arg.option)
            set_option(arg, with_reference, checks_certificate, options);
        else
            paths.push_back(arg.value.data());
    }
    // --check-certificate FILE REF DESCRIPTION
    if (checks_certificate) {
        if (paths.size() != 2)
            usage_error(program, "expected REF DESCRIPTION after --check-certificate FILE, got " +
                                     counted(paths.size(), "file"));
        // The reference comes from a bare file name here, so a caller must look at
        // check_certificate before reference, or it would start a comparison instead.
        options.reference = paths[0];
        options.description = paths[1];
        return options;
    }
    // DESCRIPTION TESTS, or DESCRIPTION [TESTS] with a reference
    if (paths.empty()) usage_error(program, "no DESCRIPTION given");
    // One file name is enough only with a reference; tests then stays null and just the
    // enumeration is compared.
    if (paths.size() == 1 && !with_reference) usage_error(program, "no TESTS given, nor --reference REF");
    if (paths.size() > 2)
        usage_error(program, std::string(with_reference ? "expected DESCRIPTION [TESTS] with --reference, got "
                                                        : "expected DESCRIPTION TESTS, got ") +
                                 counted(paths.size(), "file"));
    options.description = paths[0];
    // The order counts: in "a b", a is the description and b the tests, with or without a
    // reference.
    if (paths.size() == 2) options.tests = paths[1];
    return options;
}
