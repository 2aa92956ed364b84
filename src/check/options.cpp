/*
 * Turns the arguments into an Options, or ends the program with the usage text. A first pass over
 * argv notes whether --reference is given; the main pass hands arguments that start with -- to
 * parse_option and collects the rest as paths. What the paths stand for, and whether the options
 * fit together, is judged after that pass, so options and paths may be mixed in any order.
 * parse_option signals a malformed option by its result, and the caller then goes to usage(),
 * which does not return.
 */
#include "check/options.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/help.h"
#include "common/output.h"

namespace {

constexpr std::string_view usage_text =
    "Usage: ctrsim-check DESCRIPTION TESTS [--max-steps N] [--format text|json|junit]\n"
    "       ctrsim-check --reference REF DESCRIPTION [TESTS] [--alphabet CHARS] [--max-length N] [--all] [--trace]"
    " [--no-prefix-sharing] [--max-steps N] [--format text|json|junit] [--prove] [--certificate FILE]\n"
    "       ctrsim-check --check-certificate FILE REF DESCRIPTION\n"
    "       ctrsim-check --help | --version\n";

// The numbers here are plain text: 1000000 and 10 repeat the initializers of Options and 128
// repeats longest_string, so a change there has to be made here as well.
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

[[noreturn]] void usage() { end_with({std::string(usage_text), exit_usage}); }

bool parse_format(std::string_view name, Format& format) {
    // The first pair is spelled out because it fixes the element type of the list; the bare braces
    // after it have no type of their own and are converted to it.
    for (const auto& [word, value] :
         {std::pair{std::string_view("text"), Format::text}, {"json", Format::json}, {"junit", Format::junit}}) {
        if (name != word) continue;
        format = value;
        return true;
    }
    return false;
}

// Reads one option, "--name" or "--name value" or "--name=value", at
// argv[i], moving i past its value; false when it is malformed.
bool parse_option(int argc, char** argv, int& i, Options& options, bool& needs_reference) {
    const std::string_view arg = argv[i];
    const std::size_t equals = arg.find('=');
    // Without an = sign, equals is npos and substr keeps the whole argument; "--max-length=5"
    // gives the name "--max-length".
    const std::string_view name = arg.substr(0, equals);
    for (auto [flag, field] : {std::pair{std::string_view("--all"), &options.all}, {"--trace", &options.trace}}) {
        if (name != flag) continue;
        *field = true;
        needs_reference = true;
        // A flag takes no value: "--all=1" matches by name but returns false, which ends in the
        // usage message.
        return equals == std::string_view::npos;
    }
    if (name == "--prove") {
        options.prove = true;
        needs_reference = true;
        return equals == std::string_view::npos;
    }
    if (name == "--no-prefix-sharing") {
        options.share_prefixes = false;
        needs_reference = true;
        return equals == std::string_view::npos;
    }
    // Comes after the flags, so that a flag does not take the argument behind it, often a path, as
    // its value.
    const char* value = option_value(argc, argv, i);
    if (value == nullptr) return false;
    if (name == "--max-steps") return parse_number<uint64_t>(value, 0, UINT64_MAX, options.max_steps);
    if (name == "--format") return parse_format(value, options.format);
    if (name == "--reference") {
        options.reference = value;
        return true;
    }
    if (name == "--check-certificate") {
        options.check_certificate = value;
        return true;
    }
    // From here on an option belongs to the comparison. An unknown name sets this too, but it
    // falls through to the final false and the program ends.
    needs_reference = true;
    if (name == "--alphabet") {
        options.alphabet = value;
        return true;
    }
    if (name == "--max-length") return parse_number<std::size_t>(value, 0, longest_string, options.max_length);
    if (name == "--certificate") {
        options.certificate = value;
        options.prove = true;
        return true;
    }
    return false;
}

}  // namespace

Options parse_command_line(int argc, char** argv) {
    answer_help_or_version(argc, argv, "ctrsim-check", std::string(usage_text) + "\n" + std::string(help_text));
    bool with_reference = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--reference" || arg.starts_with("--reference=")) with_reference = true;
    }
    Options options;
    std::vector<const char*> paths;
    bool needs_reference = false;
    for (int i = 1; i < argc; ++i) {
        // One dash does not make an option: "-x" is collected as a path.
        if (!std::string_view(argv[i]).starts_with("--")) {
            paths.push_back(argv[i]);
        } else if (!parse_option(argc, argv, i, options, needs_reference)) {
            usage();
        }
    }
    // --check-certificate FILE REF DESCRIPTION, with none of the comparison's options
    if (options.check_certificate) {
        // REF comes as the first path in this form, so --reference beside it is refused.
        // --max-steps and --format leave needs_reference alone and pass.
        if (paths.size() != 2 || with_reference || needs_reference) usage();
        options.reference = paths[0];
        options.description = paths[1];
        return options;
    }
    // DESCRIPTION TESTS, or DESCRIPTION [TESTS] with a reference
    const std::size_t least = with_reference ? 1 : 2;
    // Judged after the loop, so "--all" may stand before "--reference". "D" alone is one path
    // where two are needed and is refused; "--reference R D" needs one and leaves tests null;
    // "--all D T" is refused for want of a reference.
    if (paths.size() < least || paths.size() > 2 || (needs_reference && !with_reference)) usage();
    options.description = paths[0];
    if (paths.size() == 2) options.tests = paths[1];
    return options;
}
