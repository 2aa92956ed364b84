// ctrsim-check DESCRIPTION TESTS [--max-steps N]: runs graded strings through
// a machine without traces and reports the cases whose verdict differs.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/test_list.h"
#include "common/escape.h"
#include "common/output.h"
#include "driver/load.h"
#include "machine/simulator.h"

namespace {

struct Options {
    const char* description = nullptr;
    const char* tests = nullptr;
    uint64_t max_steps = 1000000;
};

[[noreturn]] void usage() { end_with({"Usage: ctrsim-check DESCRIPTION TESTS [--max-steps N]\n", 1}); }

bool parse_count(const char* text, uint64_t& value) {
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end && at != text;
}

Options parse_command_line(int argc, char** argv) {
    Options options;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--max-steps") == 0) {
            if (++i == argc || !parse_count(argv[i], options.max_steps)) usage();
        } else if (std::strncmp(argv[i], "--max-steps=", 12) == 0) {
            if (!parse_count(argv[i] + 12, options.max_steps)) usage();
        } else {
            paths.push_back(argv[i]);
        }
    }
    if (paths.size() != 2) usage();
    options.description = paths[0];
    options.tests = paths[1];
    return options;
}

std::vector<TestCase> read_tests(const char* path) {
    FILE* in = std::fopen(path, "r");
    if (in == nullptr) {
        end_with({"ctrsim-check: cannot open " + std::string(path) + ": " + std::strerror(errno) + "\n", 1});
    }
    std::vector<TestCase> cases;
    std::string error;
    if (!read_test_list(in, cases, error)) {
        end_with({"ctrsim-check: " + std::string(path) + ": " + error + "\n", 1});
    }
    std::fclose(in);
    return cases;
}

std::string outcome(const Machine& machine, const Run& run, uint64_t max_steps) {
    if (!run.halted) return "no halt within " + std::to_string(max_steps) + " steps";
    if (run.accepted) return "ACCEPT";
    return "REJECT (halted in " + std::string(state_name(machine, run.end.state)) +
           ", c1 = " + std::to_string(run.end.c1) + ", c2 = " + std::to_string(run.end.c2) +
           (run.end.unread.empty() ? "" : ", input left") + ")";
}

int check(int argc, char** argv) {
    const Options options = parse_command_line(argc, argv);
    Machine machine = load_or_exit(options.description);
    build_selection(machine);
    Output& out = standard_output();
    int passed = 0, failed = 0;
    for (const TestCase& test : read_tests(options.tests)) {
        const Run run = run_quietly(machine, test.text, options.max_steps);
        if (run.halted && run.accepted == test.expect_accept) {
            ++passed;
            continue;
        }
        ++failed;
        out_text(out, std::string(options.tests) + ":" + std::to_string(test.line) + ": \"" + escape_bytes(test.text) +
                          "\": expected " + (test.expect_accept ? "ACCEPT" : "REJECT") + ", got " +
                          outcome(machine, run, options.max_steps) + "\n");
    }
    out_text(out, std::to_string(passed) + " passed, " + std::to_string(failed) + " failed\n");
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { run_program(check, argc, argv); }
