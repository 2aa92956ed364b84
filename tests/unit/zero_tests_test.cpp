// The zero tests of the fast paths: the selection tables (one class map, or
// one a state), the strides, the trace by the tables, and ctrsim itself, on
// small machines whose runs are short. Each counter is tested for zero and
// for not zero, alone and with the other, so that a test of the wrong
// counter, or the wrong way round, ends the run elsewhere. Every run is
// bounded by a few steps more than it takes, so that such a slip shows as a
// wrong outcome or as UNKNOWN at once, never as a run that does not end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "machine/outcome.h"
#include "machine/selection.h"
#include "machine/simulator.h"
#include "reader/load.h"

namespace {

struct Case {
    const char* name;
    const char* description;
    std::string input;
    uint64_t max_steps;
    Verdict verdict;  // accept, reject or unknown (the bound reached)
    uint64_t steps;
    const char* state;
    Counter c1, c2;
    bool input_left;
};

// Counts the a's in c1, then drains c1 while it is not zero: a stride.
const char* const drain1 = "(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, =)\n";
const char* const drain2 = "(#, a, *, *) -> (#, =, +)\n(#, , *, >) -> (#, =, -)\n";
// Every zero pattern once, each in its own move: (0, 0), (1, 0), (1, 1), (0, 1).
const char* const patterns =
    "(#, , =, =) -> (#p, +, =)\n(#p, , >, =) -> (#p, =, +)\n(#p, , >, >) -> (#p, -, =)\n"
    "(#p, , =, >) -> (#q, =, -)\n";
// The same patterns on moves that read.
const char* const patterns_read =
    "(#, a, =, =) -> (#1, +, =)\n(#1, a, >, =) -> (#2, =, +)\n(#2, a, >, >) -> (#3, -, =)\n"
    "(#3, a, =, >) -> (#4, =, -)\n";
// A test for zero that holds once: tested on the other counter, or the
// other way round, it holds for ever (or never).
const char* const once1 = "(#, , =, *) -> (#, +, =)\n";
const char* const once2 = "(#, , *, =) -> (#, =, +)\n";
const char* const anbn1 = "(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n";
const char* const anbn2 = "(#, a, =, *) -> (#, =, +)\n(#, b, =, >) -> (#b, =, -)\n(#b, b, =, >) -> (#b, =, -)\n";
// Moves c1 into c2 and back, each loop ended by the zero test of the
// counter it drains, then drains c1 from #c.
const char* const there_and_back =
    "(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, +)\n(#, , =, >) -> (#b, =, =)\n"
    "(#b, , *, >) -> (#b, +, -)\n(#b, , >, =) -> (#c, -, =)\n(#c, , >, *) -> (#c, -, =)\n";

// A move that raises c1 from zero, then one that lowers c2 back where c1
// is still zero: no loop, since c1 is no longer zero after the first; and
// the same with the counters' parts swapped.
const char* const raised1 = "(#, a, *, *) -> (#, =, +)\n(#, , =, >) -> (#x, +, =)\n(#x, , =, >) -> (#, =, -)\n";
const char* const raised2 = "(#, a, *, *) -> (#, +, =)\n(#, , >, =) -> (#x, =, +)\n(#x, , >, =) -> (#, -, =)\n";

const Case cases[] = {
    {"c1 counted and drained", drain1, "aaa", 10, Verdict::accept, 6, "#", 0, 0, false},
    {"c1 drained, up to a bound inside the drain", drain1, "aaaaaaaa", 10, Verdict::unknown, 10, "#", 6, 0, false},
    {"c1 drained from one", drain1, "a", 4, Verdict::accept, 2, "#", 0, 0, false},
    {"c2 counted and drained", drain2, "aaa", 10, Verdict::accept, 6, "#", 0, 0, false},
    {"c2 drained, up to a bound inside the drain", drain2, "aaaaaaaa", 10, Verdict::unknown, 10, "#", 0, 6, false},
    {"c2 drained from one", drain2, "a", 4, Verdict::accept, 2, "#", 0, 0, false},
    {"every zero pattern, reading nothing", patterns, "", 8, Verdict::accept, 4, "#q", 0, 0, false},
    {"every zero pattern, reading", patterns_read, "aaaa", 8, Verdict::accept, 4, "#4", 0, 0, false},
    {"every zero pattern, then a byte left", patterns_read, "aaaaa", 8, Verdict::reject, 4, "#4", 0, 0, true},
    {"c1 zero once", once1, "", 8, Verdict::reject, 1, "#", 1, 0, false},
    {"c2 zero once", once2, "", 8, Verdict::reject, 1, "#", 0, 1, false},
    {"a^n b^n in c1", anbn1, "aabb", 8, Verdict::accept, 4, "#b", 0, 0, false},
    {"a^n b^n in c1, one b short", anbn1, "aab", 8, Verdict::reject, 3, "#b", 1, 0, false},
    {"a^n b^n in c2", anbn2, "aabb", 8, Verdict::accept, 4, "#b", 0, 0, false},
    {"a^n b^n in c2, one b too many", anbn2, "abb", 8, Verdict::reject, 2, "#b", 0, 0, true},
    {"c1 into c2 and back", there_and_back, "aaa", 20, Verdict::accept, 13, "#c", 0, 0, false},
    {"c1 raised from zero ends a loop on c1 = 0", raised1, "aaa", 10, Verdict::reject, 4, "#x", 1, 3, false},
    {"c2 raised from zero ends a loop on c2 = 0", raised2, "aaa", 10, Verdict::reject, 4, "#x", 3, 1, false},
    {"c1 into c2 and back, up to a bound on the way back", there_and_back, "aaaa", 11, Verdict::unknown, 11, "#b", 2, 2,
     false},
};

// The ways of running: the transition lists, the tables with one class map,
// with a map a state, and with one map and strides.
enum class Way { lists, shared, per_state, strides };

const char* way_name(Way way) {
    switch (way) {
        case Way::lists: return "lists";
        case Way::shared: return "shared";
        case Way::per_state: return "per_state";
        case Way::strides: return "strides";
    }
    return "";
}

void PrintTo(Way way, std::ostream* out) { *out << way_name(way); }

Machine load(const char* description, Way way) {
    std::string ignored;
    Output quiet = string_output(ignored);
    Loaded loaded = load_from_bytes(description, {&quiet, &quiet, false});
    EXPECT_FALSE(loaded.failure) << description;
    Machine& machine = loaded.machine;
    if (way == Way::shared) build_selection(machine, false);
    if (way == Way::per_state) build_selection(machine, false, 0);
    if (way == Way::strides) build_selection(machine, true);
    EXPECT_EQ(machine.selection.built, way != Way::lists);
    EXPECT_EQ(machine.selection.shared_map, way == Way::shared || way == Way::strides);
    EXPECT_EQ(machine.selection.strides, way == Way::strides);
    return std::move(loaded.machine);
}

void expect_run(const Machine& machine, const Run& run, const Case& want) {
    EXPECT_EQ(verdict_of(run), want.verdict);
    EXPECT_EQ(run.steps, want.steps);
    EXPECT_EQ(state_name(machine, run.end.state), want.state);
    EXPECT_EQ(run.end.c1, want.c1);
    EXPECT_EQ(run.end.c2, want.c2);
    EXPECT_EQ(!run.end.unread.empty(), want.input_left);
}

class ZeroTests : public ::testing::TestWithParam<Way> {};

INSTANTIATE_TEST_SUITE_P(Ways, ZeroTests, ::testing::Values(Way::lists, Way::shared, Way::per_state, Way::strides),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(way_name(info.param)); });

TEST_P(ZeroTests, QuietRunsAndOutcomes) {
    int strided = 0;
    for (const Case& want : cases) {
        SCOPED_TRACE(want.name);
        const Machine machine = load(want.description, GetParam());
        strided += !machine.selection.stride_list.empty();
        expect_run(machine, run_quietly(machine, want.input, want.max_steps), want);
        const Outcome outcome = run_to_outcome(machine, want.input, want.max_steps);
        EXPECT_EQ(outcome.verdict, want.verdict);
        expect_run(machine, outcome.run, want);
        // Stopped after every step that reads, and continued from there.
        Progress progress = start_progress(machine, want.input);
        std::optional<Verdict> verdict;
        while (!(verdict = advance(machine, progress, want.max_steps, true))) {
        }
        EXPECT_EQ(*verdict, want.verdict);
        expect_run(machine, progress.run, want);
    }
    // The drains and transfers are taken in strides.
    if (GetParam() == Way::strides) {
        EXPECT_GE(strided, 8);
    }
}

// The trace by the tables (and by the lists): its run, one line a
// configuration, and the last line the configuration it ended in.
TEST_P(ZeroTests, Traces) {
    for (const Case& want : cases) {
        SCOPED_TRACE(want.name);
        const Machine machine = load(want.description, GetParam());
        std::string text, last;
        Output out = string_output(text);
        const ::Run run = trace_run(machine, want.input, out, false, want.max_steps);
        out_flush(out);
        expect_run(machine, run, want);
        Output last_out = string_output(last);
        print_ID(machine, last_out, run.end.state, run.end.unread, run.end.c1, run.end.c2);
        out_flush(last_out);
        std::size_t lines = 0;
        for (const char c : text) lines += c == '\n';
        EXPECT_EQ(lines, want.steps + 1);
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
    }
}

// ctrsim itself, which traces by its tables without a step bound: run with
// a time limit, and its output cut at 64 KiB, so that a run that does not
// end gives a wrong output at once. It must print the trace of the lists.
TEST(ZeroTestsInCtrsim, TracesEqualTheListsTraces) {
    char directory[] = "/tmp/zero_tests_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string machine_file = std::string(directory) + "/m.ctr", input_file = std::string(directory) + "/in";
    for (const Case& want : cases) {
        if (want.verdict == Verdict::unknown) continue;  // ctrsim has no bound: only runs that halt
        SCOPED_TRACE(want.name);
        const Machine lists = load(want.description, Way::lists);
        std::string expected;
        Output out = string_output(expected);
        const ::Run run = trace_run(lists, want.input, out, false, want.max_steps);
        out_text(out, run.accepted ? "----ACCEPT\n\n" : "----REJECT\n\n");
        out_flush(out);
        ASSERT_TRUE(run.halted);

        for (const auto& [path, bytes] :
             {std::pair{machine_file, std::string(want.description)}, std::pair{input_file, want.input + "\n"}}) {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        const std::string command =
            "timeout 10 " + std::string(CTRSIM) + " " + machine_file + " < " + input_file + " 2>&1 | head -c 65536";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string got;
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) got.append(block, n);
        pclose(pipe);
        EXPECT_EQ(got, expected);
    }
    std::remove(machine_file.c_str());
    std::remove(input_file.c_str());
    rmdir(directory);
}

}  // namespace
