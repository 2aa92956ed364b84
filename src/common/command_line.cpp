/*
 * Turns argv into a list of options and operands, each option matched against the program's rules
 * plus two built-in flags. Reading goes from left to right and the first bad argument ends the
 * program, so a list that is returned has passed these checks. Names and values are looked at as
 * views into argv; the text as written is copied, for messages.
 */
#include "common/command_line.h"

#include "common/exit_status.h"
#include "common/failure.h"
#include "common/output.h"

namespace {

std::string try_help(std::string_view program) {
    return "\nTry '" + std::string(program) + " --help' for more information.\n";
}

constexpr OptionRule help_rules[] = {{"--help"}, {"--version"}};

// The program's own rules are searched first. The result points into `rules` and is kept in the
// Argument, so the rules must outlive the arguments.
const OptionRule* rule_named(std::string_view name, std::span<const OptionRule> rules) {
    for (std::span<const OptionRule> some : {rules, std::span<const OptionRule>(help_rules)})
        for (const OptionRule& rule : some)
            if (rule.name == name) return &rule;
    return nullptr;
}

}  // namespace

void usage_error(std::string_view program, std::string_view written, std::string_view problem) {
    end_with(quoting_failure(std::string(program) + ": ", written, ": " + std::string(problem) + try_help(program),
                             exit_usage));
}

void usage_error(std::string_view program, std::string_view problem) {
    end_with({std::string(program) + ": " + std::string(problem) + try_help(program), exit_usage});
}

std::vector<Argument> read_arguments(std::string_view program, int argc, char** argv, std::span<const OptionRule> rules,
                                     bool dash_dash_ends_options) {
    std::vector<Argument> arguments;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A single dash does not make an option: "-x" is an operand.
        if (options_ended || !arg.starts_with("--")) {
            arguments.push_back({nullptr, arg, std::string(arg)});
            continue;
        }
        if (arg == "--" && dash_dash_ends_options) {
            options_ended = true;
            continue;
        }
        // Splits at the first '=', so "--name=a=b" has the value "a=b"; without one, npos makes
        // substr take the whole argument.
        const std::size_t equals = arg.find('=');
        const OptionRule* rule = rule_named(arg.substr(0, equals), rules);
        if (rule == nullptr) usage_error(program, arg, "unknown option");
        Argument read{rule, {}, std::string(arg)};
        if (rule->takes == Takes::nothing) {
            if (equals != std::string_view::npos) usage_error(program, arg, "takes no value");
        } else if (equals != std::string_view::npos) {
            read.value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, even one that begins with "--".
            read.value = argv[++i];
            // An empty value shows as the shell writes one.
            read.written += ' ';
            read.written += read.value.empty() ? std::string_view("''") : read.value;
        } else {
            usage_error(program, arg, "needs a value");
        }
        // Catches "--name=" as well as an empty next argument.
        if (rule->takes == Takes::value && read.value.empty())
            usage_error(program, read.written, "empty; give " + std::string(rule->wanted));
        arguments.push_back(std::move(read));
    }
    return arguments;
}

std::string counted(std::size_t count, std::string_view one) {
    return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}
