// Machines as values: several loaded at once, loading from memory, failures
// returned to the caller, and outputs equal to what ctrsim writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/read_file.h"
#include "machine/simulator.h"
#include "reader/load.h"

namespace {

std::string file_bytes(const std::string& path) {
    std::string bytes;
    if (!read_file(path.c_str(), bytes)) std::abort();
    return bytes;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What `ctrsim MACHINE` writes for one string on its standard input.
std::string ctrsim_output(const std::string& machine, const std::string& input) {
    const std::string command = std::string(CTRSIM) + " " + machine + " 2>&1 <<'END'\n" + input + "\nEND\n";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
    pclose(pipe);
    return out;
}

struct Loads {
    std::string listing, cautions;
    Output listing_out = string_output(listing);
    Output cautions_out = string_output(cautions);

    Loaded load(const std::string& bytes, bool verbose = false) {
        Loaded loaded = load_from_bytes(bytes, {&listing_out, &cautions_out, verbose});
        out_flush(listing_out);
        out_flush(cautions_out);
        return loaded;
    }
};

// One string's trace and verdict, as ctrsim's input loop writes them.
std::string traced(const Machine& machine, const std::string& input) {
    std::string text;
    Output out = string_output(text);
    out_text(out, simulate(machine, input.c_str(), out, false) ? "----ACCEPT\n" : "----REJECT\n");
    out_flush(out);
    return text;
}

TEST(MachineValue, TwoMachinesInAlternationGiveCtrsimsOutputs) {
    const std::string dir = EXAMPLES;
    Loads loads;
    Loaded anbn = loads.load(file_bytes(dir + "/anbn.ctr"));
    Loaded even = loads.load(file_bytes(dir + "/even_a.ctr"));
    ASSERT_FALSE(anbn.failure);
    ASSERT_FALSE(even.failure);
    const auto strings = lines_of(file_bytes(dir + "/anbn.txt"));
    ASSERT_FALSE(strings.empty());
    for (const std::string& s : strings) {
        // Each string alone through ctrsim: its trace, its verdict, and the
        // newline written at the end of input.
        EXPECT_EQ(traced(anbn.machine, s) + "\n", ctrsim_output(dir + "/anbn.ctr", s)) << s;
        EXPECT_EQ(traced(even.machine, s) + "\n", ctrsim_output(dir + "/even_a.ctr", s)) << s;
    }
}

TEST(MachineValue, FailuresAreReturnedAndTheNextLoadStartsAfresh) {
    Loads loads;
    const struct {
        std::string description;
        std::string message;
        int status;
    } failures[] = {
        {"(#, a, *, *) -> (#q, -, =)\n\n", "Parse error: line 3, 0, \"\n\"\n", 1},
        {"(#q, a, *, *) -> (#, +, =)\n", "Error: no transitions from start state\n", 1},
        {"(#, a, *, *) -> (#, +, =)\n(#, a, =, >) -> (#, =, =)\n",
         "Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,=,>)\n", 1},
        {"(#, a, *, *) -> (#, +, =)", "Parse error: line 1, 7, \"\"\n", 1},
    };
    for (const auto& f : failures) {
        Loaded failed = loads.load(f.description);
        ASSERT_TRUE(failed.failure) << f.description;
        EXPECT_EQ(failed.failure->message, f.message);
        EXPECT_EQ(failed.failure->status, f.status);

        // The state numbers of a later machine start again at 0.
        loads.listing.clear();
        Loaded next = loads.load("(#s, , *, *) -> (#, =, =)\n(#, a, *, =) -> (#s, +, =)\n", true);
        ASSERT_FALSE(next.failure);
        EXPECT_EQ(loads.listing,
                  "States (number, name):\n  0, #s\n  1, #      (start state)\n"
                  "Transitions:\n  0 (#s):\n    (#0, ,*,*) -> (#1,=,=)\n  1 (#):\n    (#1,a,*,=) -> (#0,+,=)\n");
        EXPECT_EQ(traced(next.machine, "a"),
                  "               #,                    a,   0,   0\n"
                  "              #s,                     ,   1,   0\n"
                  "               #,                     ,   1,   0\n----REJECT\n");
    }
    // The cautions of the first description, before its parse error.
    EXPECT_EQ(loads.cautions.substr(0, 46), "Caution: possible counter decrement when zero\n");
}

// An empty view may have no bytes behind it at all (a null data pointer):
// it loads as an empty file does. Found by fuzzing, under UBSan.
TEST(MachineValue, EmptyViewLoadsAsAnEmptyFile) {
    std::string ignored;
    Output sink = string_output(ignored);
    const Loaded empty = load_from_bytes(std::string_view(), {&sink, &sink, false});
    ASSERT_TRUE(empty.failure);
    EXPECT_EQ(empty.failure->message, "Error: no transitions from start state\n");
}

TEST(MachineValue, DescriptionLines) {
    Loads loads;
    Loaded loaded = loads.load(
        "// header\n(#, a, *, *) -> (#b, +, =)\n// one\n// two\n(#b, b, *, *) -> (#, -, =)\n(#b, , *, *) -> (#, =, "
        "=)\n");
    ASSERT_FALSE(loaded.failure);
    const Machine& m = loaded.machine;
    EXPECT_EQ(description_line(m, m.transition_table[0]), 2);
    EXPECT_EQ(description_line(m, m.transition_table[1]), 5);
    EXPECT_EQ(description_line(m, m.transition_table[1]->next), 6);
}

}  // namespace
