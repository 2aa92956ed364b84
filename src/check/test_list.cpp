#include "check/test_list.h"

#include <string_view>

namespace {

constexpr std::size_t max_input_length = 128;  // what ctrsim runs as one string

// Parses one line without its newline; false when it is malformed.
bool parse_case(std::string_view line, TestCase& out, std::string& why) {
    for (const auto& [word, accept] : {std::pair{std::string_view("accept"), true}, {"reject", false}}) {
        if (line.substr(0, word.size()) != word) continue;
        std::string_view rest = line.substr(word.size());
        if (!rest.empty() && rest.front() != ' ') break;
        if (!rest.empty()) rest.remove_prefix(1);
        // ctrsim ends a string at a zero byte; the verdict must be the same.
        rest = rest.substr(0, rest.find('\0'));
        if (rest.size() > max_input_length) {
            why = "the string is longer than 128 bytes";
            return false;
        }
        out.expect_accept = accept;
        out.text = rest;
        return true;
    }
    why = "expected \"accept STRING\" or \"reject STRING\"";
    return false;
}

}  // namespace

bool read_test_list(FILE* in, std::vector<TestCase>& cases, std::string& error) {
    std::string line;
    int number = 0;
    for (int c = 0; c != EOF;) {
        line.clear();
        while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF && line.empty()) break;
        ++number;
        if (line.empty() || line.starts_with("//")) continue;
        TestCase test{number, false, {}};
        std::string why;
        if (!parse_case(line, test, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        cases.push_back(std::move(test));
    }
    if (std::ferror(in)) {
        error = "cannot read the file";
        return false;
    }
    return true;
}
