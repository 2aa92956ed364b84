#include "check/options.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "common/output.h"

namespace {

// The usage of the form that the command line takes: with a reference or
// without.
[[noreturn]] void usage(bool with_reference) {
    end_with({with_reference ? "Usage: ctrsim-check --reference REF DESCRIPTION [TESTS] [--alphabet CHARS] "
                               "[--max-length N] [--all] [--trace] [--max-steps N] [--format text|json|junit]\n"
                             : "Usage: ctrsim-check DESCRIPTION TESTS [--max-steps N]\n",
              exit_usage});
}

template <typename Number>
bool parse_number(std::string_view text, Number largest, Number& value) {
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty() && value <= largest;
}

bool parse_format(std::string_view name, Format& format) {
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
    const std::string_view name = arg.substr(0, equals);
    for (auto [flag, field] : {std::pair{std::string_view("--all"), &options.all}, {"--trace", &options.trace}}) {
        if (name != flag) continue;
        *field = true;
        needs_reference = true;
        return equals == std::string_view::npos;
    }
    if (name == "--no-prefix-sharing") {
        options.share_prefixes = false;
        needs_reference = true;
        return equals == std::string_view::npos;
    }
    const char* value = nullptr;
    if (equals != std::string_view::npos) {
        value = argv[i] + equals + 1;
    } else if (i + 1 < argc) {
        value = argv[++i];
    } else {
        return false;
    }
    if (name == "--max-steps") return parse_number<uint64_t>(value, UINT64_MAX, options.max_steps);
    if (name == "--format") return parse_format(value, options.format);
    if (name == "--reference") {
        options.reference = value;
        return true;
    }
    needs_reference = true;
    if (name == "--alphabet") {
        options.alphabet = value;
        return true;
    }
    if (name == "--max-length") return parse_number<std::size_t>(value, longest_string, options.max_length);
    return false;
}

}  // namespace

Options parse_command_line(int argc, char** argv) {
    bool with_reference = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--reference" || arg.starts_with("--reference=")) with_reference = true;
    }
    Options options;
    std::vector<const char*> paths;
    bool needs_reference = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::string_view(argv[i]).starts_with("--")) {
            paths.push_back(argv[i]);
        } else if (!parse_option(argc, argv, i, options, needs_reference)) {
            usage(with_reference);
        }
    }
    // DESCRIPTION TESTS, or DESCRIPTION [TESTS] with a reference
    const std::size_t least = with_reference ? 1 : 2;
    if (paths.size() < least || paths.size() > 2 || (needs_reference && !with_reference)) usage(with_reference);
    options.description = paths[0];
    if (paths.size() == 2) options.tests = paths[1];
    return options;
}
