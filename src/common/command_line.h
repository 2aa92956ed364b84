// The command lines of the companions: options written "--name value" or
// "--name=value", operands (the files), and the usage errors, each one line
// that names the argument as it was written and what is allowed, then a
// pointer to --help, with status 2.
#pragma once

#include <charconv>
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What an option takes after its name.
enum class Takes {
    nothing,    // a flag
    value,      // a value that is not empty; `wanted` says what it is
    any_value,  // a value, perhaps empty, that the program checks itself
};

struct OptionRule {
    std::string_view name;  // "--max-length"
    Takes takes = Takes::nothing;
    std::string_view wanted = {};  // for Takes::value: "a file name", for the message on an empty one
};

// One argument read: an option with its value, or an operand.
struct Argument {
    const OptionRule* option = nullptr;  // null for an operand
    std::string_view value;              // the option's value, or the operand: the end of an argv string
    std::string written;                 // as written: "--jobs 0", "--jobs=0", "--alphabet ''", "m.ctr"
};

// "PROGRAM: WRITTEN: PROBLEM", then "Try 'PROGRAM --help' for more
// information.", on standard error; ends the program with status 2. On a
// terminal the bytes of `written` that are not printable are escaped.
[[noreturn]] void usage_error(std::string_view program, std::string_view written, std::string_view problem);

// The same without an argument to name: "PROGRAM: PROBLEM".
[[noreturn]] void usage_error(std::string_view program, std::string_view problem);

// The arguments after argv[0], in their order. One that begins with "--" is
// an option, unless it follows a lone "--" where `dash_dash_ends_options`;
// anything else is an operand. An unknown option, a flag given a value, an
// option without its value and an empty value of a Takes::value option are
// usage errors. "--help" and "--version" are flags of every program (they
// are answered before, see help.h).
std::vector<Argument> read_arguments(std::string_view program, int argc, char** argv, std::span<const OptionRule> rules,
                                     bool dash_dash_ends_options = false);

// Whether `arg` is the option named `name`.
inline bool named(const Argument& arg, std::string_view name) { return arg.option && arg.option->name == name; }

// What is wrong with `text` as a number from `least` to `largest`: "not a
// number" unless it is digits with perhaps a '-' before them, else "at
// least N" or "at most N"; empty when it is such a number, put in `value`.
template <std::unsigned_integral Number>
std::string number_problem(std::string_view text, Number least, Number largest, Number& value) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return "not a number";
    if (negative && digits.find_first_not_of('0') != std::string_view::npos) return "at least " + std::to_string(least);
    const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range || (error == std::errc() && value > largest))
        return "at most " + std::to_string(largest);
    if (value < least) return "at least " + std::to_string(least);
    return {};
}

// The value of `arg` as a number from `least` to `largest`; else a usage
// error.
template <std::unsigned_integral Number>
Number number_argument(std::string_view program, const Argument& arg, Number least, Number largest) {
    Number value{};
    const std::string problem = number_problem(arg.value, least, largest, value);
    if (!problem.empty()) usage_error(program, arg.written, problem);
    return value;
}

// "1 file", "3 files": `count` of the thing named `one`, plural with an s.
std::string counted(std::size_t count, std::string_view one);

// The value named by the word of `arg`; else a usage error that lists the
// words.
template <typename Value>
Value word_argument(std::string_view program, const Argument& arg,
                    std::initializer_list<std::pair<std::string_view, Value>> words) {
    std::vector<std::string_view> names;
    for (const auto& [word, value] : words) {
        if (arg.value == word) return value;
        names.push_back(word);
    }
    std::string problem = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) problem += (i == 0 ? "" : ", ") + std::string(names[i]);
    usage_error(program, arg.written, problem);
}
