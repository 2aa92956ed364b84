// Outcomes of quiet runs, as run_to_outcome reports them: the verdict, where
// the run ended and after how many steps, and for a loop the earliest step
// from which it repeats, its period and the growth of the counters.
#include "machine/outcome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "reader/load.h"

namespace {

const char* const anbn = "(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n";
const char* const self_loop = "(#, , *, *) -> (#, =, =)\n";
// Reads the a's into c2, drains c2, then pumps c1 between #d and #e.
const char* const pump =
    "(#, a, *, *) -> (#, =, +)\n(#, , *, *) -> (#d, =, =)\n(#d, , *, >) -> (#d, =, -)\n"
    "(#d, , *, =) -> (#e, +, =)\n(#e, , *, *) -> (#d, =, =)\n";
// c1 grows each round, but every round empties it into c2 and back.
const char* const growing =
    "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n";
const char* const grown_from_zero = "(#, , =, =) -> (#, +, +)\n(#, , >, >) -> (#, =, -)\n(#, , >, =) -> (#h, =, =)\n";
const char* const three_steps = "(#, , =, *) -> (#1, +, =)\n(#1, , >, *) -> (#2, -, =)\n(#2, , *, *) -> (#3, =, =)\n";
// Counts the a's, then moves c1 into c2 one unit a step.
const char* const transfer = "(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, +)\n";
const char* const both_grow = "(#, , *, *) -> (#, +, +)\n";
// Counts the a's, drains c1, then stays in # for ever.
const char* const drain_then_stay = "(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, =)\n(#, , =, *) -> (#, =, =)\n";
// Fifteen steps to #x with both counters 1; then c2 drops to zero in #y and
// rises to 2 by #z and #x, where #y halts on c2 > 0. Step 18 is #x again
// with c2 larger, but c2 was zero in between (c1 never was): no loop.
const std::string dropped_and_grown = [] {
    std::string text = "(#, , *, *) -> (#1, +, +)\n";
    for (int i = 1; i < 15; ++i)
        text += "(#" + std::to_string(i) + ", , *, *) -> (#" + (i < 14 ? std::to_string(i + 1) : "x") + ", =, =)\n";
    return text +
           "(#x, , *, >) -> (#y, =, -)\n(#y, , *, =) -> (#z, =, +)\n(#z, , *, *) -> (#x, =, +)\n"
           "(#y, , *, >) -> (#h, =, =)\n";
}();
// #f fills c2 to 2, which #d and #e drain in rounds of two moves; c1 grows
// by 3 a period of 7. The checkpoint of step 31 is #e in the middle of a
// round, and so is its repeat at step 38: a stride from #d at step 37 must
// stop before it.
const char* const two_move_drain =
    "(#, , *, *) -> (#f, +, +)\n(#f, , *, *) -> (#d, +, +)\n(#d, , *, >) -> (#e, =, -)\n"
    "(#e, , *, *) -> (#d, =, =)\n(#d, , *, =) -> (#g, +, +)\n(#g, , *, *) -> (#f, +, =)\n";
// Four steps to #x, then #x and #y in turn, for ever.
const char* const late_two_cycle =
    "(#, , *, *) -> (#1, =, =)\n(#1, , *, *) -> (#2, =, =)\n(#2, , *, *) -> (#3, =, =)\n"
    "(#3, , *, *) -> (#x, =, =)\n(#x, , *, *) -> (#y, =, =)\n(#y, , *, *) -> (#x, =, =)\n";

// Reads the a's into c2, then takes #x and #y in turn, c2 - 1 and back:
// with c2 = 1 it runs out at #y each time round, a loop whose zero tests
// change; with more, c2 stays above zero, an endless stretch.
const char* const x_and_y =
    "(#, a, *, *) -> (#, =, +)\n(#, , *, *) -> (#x, =, =)\n(#x, , *, >) -> (#y, =, -)\n(#y, , *, *) -> (#x, =, +)\n";
// c1 doubles for each a, in counter loops taken by strides (examples/doubling.ctr),
// then at the end of the input runs down to zero in rounds of 16 moves;
// there #p stays for ever. With 15 a's the drain ends, and the loop begins,
// at step 655,403.
const std::string doubling_then_drain = [] {
    std::string text =
        "(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n"
        "(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
        "(#back, , *, =) -> (#a, =, =)\n(#a, , >, =) -> (#p, =, =)\n(#p, , >, *) -> (#p1, -, =)\n";
    for (int i = 1; i < 15; ++i)
        text += "(#p" + std::to_string(i) + ", , *, *) -> (#p" + std::to_string(i + 1) + ", =, =)\n";
    return text + "(#p15, , *, *) -> (#p, =, =)\n(#p, , =, *) -> (#p, =, =)\n";
}();
// The same doubling, then c1 drains to zero and #z and #u take it to one
// and back for ever: a loop whose zero tests change, after a^n's
// 4 (2^n - 1) + 3n + 1 steps and the drain's 2^n.
const char* const doubling_then_bounce =
    "(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n"
    "(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
    "(#back, , *, =) -> (#a, =, =)\n(#a, , >, =) -> (#z, =, =)\n(#z, , >, *) -> (#z, -, =)\n"
    "(#z, , =, *) -> (#u, +, =)\n(#u, , >, *) -> (#z, -, =)\n";

struct Expected {
    const char* description;
    std::string input;
    uint64_t max_steps;
    Verdict verdict;
    uint64_t steps;
    const char* state;
    Counter c1, c2;
    bool input_left;
    LoopProof loop;  // loop only
};

const Expected cases[] = {
    {anbn, "aabb", 100, Verdict::accept, 4, "#b", 0, 0, false, {}},
    {anbn, "aab", 100, Verdict::reject, 3, "#b", 1, 0, false, {}},
    {anbn, "abab", 100, Verdict::reject, 2, "#b", 0, 0, true, {}},
    {self_loop, "", 100, Verdict::loop, 1, "#", 0, 0, false, {0, 1, 0, 0}},
    {self_loop, "ab", 100, Verdict::loop, 1, "#", 0, 0, true, {0, 1, 0, 0}},
    {pump, "aaaa", 100, Verdict::loop, 12, "#e", 2, 0, false, {10, 2, 1, 0}},
    {pump, std::string(50, 'a'), 1000, Verdict::loop, 104, "#e", 2, 0, false, {102, 2, 1, 0}},
    {both_grow, "", 100, Verdict::loop, 2, "#", 2, 2, false, {1, 1, 1, 1}},
    {drain_then_stay, "aaa", 100, Verdict::loop, 7, "#", 0, 0, false, {6, 1, 0, 0}},
    {grown_from_zero, "", 100, Verdict::reject, 3, "#h", 1, 0, false, {}},
    {growing, "", 10000, Verdict::unknown, 10000, nullptr, 0, 0, false, {}},
    {three_steps, "", 3, Verdict::accept, 3, "#3", 0, 0, false, {}},
    {three_steps, "", 2, Verdict::unknown, 2, "#2", 0, 0, false, {}},
    {three_steps, "", 0, Verdict::unknown, 0, "#", 0, 0, false, {}},
    {transfer, std::string(100, 'a'), 1000, Verdict::reject, 200, "#", 0, 100, false, {}},
    {transfer, std::string(100, 'a'), 150, Verdict::unknown, 150, "#", 50, 50, false, {}},
    {two_move_drain, "", 40, Verdict::loop, 8, "#f", 4, 1, false, {1, 7, 3, 0}},
    // c2 runs out once a period: stretches begin at steps 1, 5, 7, 12, 14,
    // ...; the stretch checkpoint moves to step 7 (#g, the 4th since the
    // start) and step 14 repeats it, c1 + 3 and never zero between.
    {two_move_drain, "", 14, Verdict::loop, 8, "#f", 4, 1, false, {1, 7, 3, 0}},
    {two_move_drain, "", 13, Verdict::unknown, 13, "#d", 5, 0, false, {}},
    {late_two_cycle, "", 12, Verdict::loop, 6, "#x", 0, 0, false, {4, 2, 0, 0}},
    {dropped_and_grown.c_str(), "", 100, Verdict::reject, 20, "#h", 1, 1, false, {}},
    // #x and #y go round for ever from step 4: proven there, by step 6,
    // the first return, whatever the watch's checkpoints.
    {late_two_cycle, "", 8, Verdict::loop, 6, "#x", 0, 0, false, {4, 2, 0, 0}},
    {late_two_cycle, "", 6, Verdict::loop, 6, "#x", 0, 0, false, {4, 2, 0, 0}},
    {late_two_cycle, "", 5, Verdict::unknown, 5, "#y", 0, 0, false, {}},
    // From step 3 c2 stays above zero: proven there, by the first return.
    {x_and_y, "aa", 5, Verdict::loop, 5, "#x", 0, 2, false, {3, 2, 0, 0}},
    {x_and_y, "aa", 4, Verdict::unknown, 4, "#y", 0, 1, false, {}},
    // c2 runs out at #y: stretches begin at steps 3, 4, 5, 6, ...; the
    // stretch checkpoint moves to the 4th, step 6, and the 6th, step 8,
    // repeats it. The proof is then given from the earliest step.
    {x_and_y, "a", 8, Verdict::loop, 4, "#x", 0, 1, false, {2, 2, 0, 0}},
    {x_and_y, "a", 7, Verdict::unknown, 7, "#y", 0, 0, false, {}},
    {x_and_y, "", 100, Verdict::accept, 1, "#x", 0, 0, false, {}},
    // Beyond the checkpoint of step 524,287 and its window, before the one
    // of step 1,048,575: proven by its first return all the same.
    {doubling_then_drain.c_str(),
     std::string(15, 'a'),
     1000000,
     Verdict::loop,
     655404,
     "#p",
     0,
     0,
     false,
     {655403, 1, 0, 0}},
    {doubling_then_drain.c_str(),
     std::string(15, 'a'),
     655404,
     Verdict::loop,
     655404,
     "#p",
     0,
     0,
     false,
     {655403, 1, 0, 0}},
    {doubling_then_drain.c_str(), std::string(15, 'a'), 655403, Verdict::unknown, 655403, "#p", 0, 0, false, {}},
    // a^18: 1,048,627 steps to #a with c1 = 2^18, then 1 + 2^18 to #z with
    // c1 = 0 at step 1,310,772, where the loop begins; the stretch watch
    // proves it at step 1,310,777, whatever the strides took before.
    {doubling_then_bounce,
     std::string(18, 'a'),
     1310777,
     Verdict::loop,
     1310774,
     "#z",
     0,
     0,
     false,
     {1310772, 2, 0, 0}},
    {doubling_then_bounce, std::string(18, 'a'), 1310776, Verdict::unknown, 1310776, "#z", 0, 0, false, {}},
};

// Runs by the transition lists, by the selection tables (one shared class
// map, which marks endless cycles, or one per state, which notes where
// stretches begin), and by the tables with strides must all give the
// outcomes of the table.
enum class Way { lists, tables, per_state, strides };

Loaded load_for(const char* description, Way way) {
    std::string ignored;
    Output quiet = string_output(ignored);
    Loaded loaded = load_from_bytes(description, {&quiet, &quiet, false});
    if (loaded.failure || way == Way::lists) return loaded;
    build_selection(loaded.machine, way == Way::strides, way == Way::per_state ? 0 : shared_move_budget);
    EXPECT_EQ(loaded.machine.selection.shared_map, way != Way::per_state);
    return loaded;
}

class Outcomes : public ::testing::TestWithParam<Way> {};

const char* way_name(Way way) {
    switch (way) {
        case Way::lists: return "lists";
        case Way::tables: return "tables";
        case Way::per_state: return "per_state";
        case Way::strides: return "strides";
    }
    return "";
}

void PrintTo(Way way, std::ostream* out) { *out << way_name(way); }

INSTANTIATE_TEST_SUITE_P(Ways, Outcomes, ::testing::Values(Way::lists, Way::tables, Way::per_state, Way::strides),
                         [](const ::testing::TestParamInfo<Way>& info) { return std::string(way_name(info.param)); });

TEST_P(Outcomes, TableOfRuns) {
    for (const Expected& want : cases) {
        const Loaded loaded = load_for(want.description, GetParam());
        ASSERT_FALSE(loaded.failure) << want.description;
        const Machine& machine = loaded.machine;
        const Outcome got = run_to_outcome(machine, want.input, want.max_steps);
        SCOPED_TRACE(std::string(want.description) + "on \"" + want.input + "\"");
        EXPECT_EQ(got.verdict, want.verdict);
        EXPECT_EQ(got.verdict, run_to_verdict(machine, want.input, want.max_steps));
        EXPECT_EQ(got.run.steps, want.steps);
        if (want.state != nullptr) {
            EXPECT_EQ(state_name(machine, got.run.end.state), want.state);
            EXPECT_EQ(got.run.end.c1, want.c1);
            EXPECT_EQ(got.run.end.c2, want.c2);
            EXPECT_EQ(!got.run.end.unread.empty(), want.input_left);
        }
        if (want.verdict == Verdict::loop) {
            EXPECT_EQ(got.loop.from_step, want.loop.from_step);
            EXPECT_EQ(got.loop.period, want.loop.period);
            EXPECT_EQ(got.loop.growth1, want.loop.growth1);
            EXPECT_EQ(got.loop.growth2, want.loop.growth2);
        }
    }
}

// A run stopped after each step that reads, and continued, ends as the run
// that is never stopped, at the same step: the enumeration of strings relies
// on it.
TEST_P(Outcomes, StoppedAndContinuedRunsEndAlike) {
    for (const Expected& want : cases) {
        const Loaded loaded = load_for(want.description, GetParam());
        const Machine& machine = loaded.machine;
        Progress whole = start_progress(machine, want.input);
        const Verdict verdict = advance_to_end(machine, whole, want.max_steps);
        Progress progress = start_progress(machine, want.input);
        std::optional<Verdict> stopped_verdict;
        std::size_t stops = 0;
        while (!(stopped_verdict = advance(machine, progress, want.max_steps, true))) ++stops;
        SCOPED_TRACE(std::string(want.description) + "on \"" + want.input + "\"");
        EXPECT_EQ(verdict, want.verdict);
        EXPECT_EQ(*stopped_verdict, verdict);
        EXPECT_EQ(progress.run.steps, whole.run.steps);
        EXPECT_EQ(progress.run.end.state, whole.run.end.state);
        EXPECT_LE(stops, want.input.size());
    }
}

}  // namespace
