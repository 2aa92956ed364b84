// The trace kept from line to line, by the selection tables (one class map
// or one a state) and by the transition lists, against lines printed one
// by one with print_ID from the plain run's configurations.
#include <gtest/gtest.h>

#include <string>

#include "machine/selection.h"
#include "machine/simulator.h"
#include "machine/stepping.h"
#include "reader/load.h"

namespace {

Machine load(const std::string& description) {
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(description, {&sink, &sink, false});
    EXPECT_FALSE(loaded.failure);
    return std::move(loaded.machine);
}

struct Traced {
    std::string text;
    Run run;
};

Traced traced(const Machine& machine, const std::string& input, uint64_t max_steps) {
    Traced t;
    Output out = string_output(t.text);
    t.run = trace_run(machine, input, out, false, max_steps);
    out_flush(out);
    return t;
}

Traced line_by_line(const Machine& machine, const std::string& input, uint64_t max_steps) {
    Traced t;
    Output out = string_output(t.text);
    print_ID(machine, out, machine.start_state, input, 0, 0);
    t.run = run_steps(machine, input, max_steps, [&](const Configuration& at, const Transition*) {
        print_ID(machine, out, at.state, at.unread, at.c1, at.c2);
        return true;
    });
    out_flush(out);
    return t;
}

// c1 = 2 c1 + 1 for each a, then b counts c1 down to 0: a^14 b takes c1 and
// c2 across 9, 99, 999 and 9999 both ways.
const char* const doubling_down =
    "(#, a, *, =) -> (#m, =, +)\n(#m, , >, *) -> (#m2, -, +)\n(#m2, , *, *) -> (#m, =, +)\n"
    "(#m, , =, *) -> (#b, =, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n"
    "(#, b, *, *) -> (#d, =, =)\n(#d, , >, *) -> (#d, -, =)\n";

// A name wider than its field, and unread input that narrows into its own.
const char* const wide_fields =
    "(#, a, *, *) -> (#a_state_name_longer_than_16, +, =)\n"
    "(#a_state_name_longer_than_16, a, *, *) -> (#q, +, +)\n(#q, a, *, *) -> (#a_state_name_longer_than_16, -, =)\n"
    "(#q, , >, >) -> (#q, -, -)\n";

TEST(TraceRun, TablesAndListsPrintWhatPrintIdPrints) {
    const struct {
        const char* description;
        std::string input;
    } cases[] = {
        {doubling_down, std::string(14, 'a') + "b"},
        {doubling_down, "aab"},
        {doubling_down, "ba"},
        {wide_fields, std::string(30, 'a')},
        {wide_fields, std::string(21, 'a')},
        {wide_fields, ""},
    };
    for (const auto& c : cases) {
        for (const uint64_t bound : {no_step_bound, uint64_t{0}, uint64_t{1}, uint64_t{25}}) {
            const Machine lists = load(c.description);
            Machine shared = load(c.description), per_state = load(c.description);
            build_selection(shared, false);
            build_selection(per_state, false, 0);
            ASSERT_TRUE(shared.selection.shared_map);
            ASSERT_FALSE(per_state.selection.shared_map);
            const Traced expected = line_by_line(lists, c.input, bound);
            for (const Machine* m :
                 {&lists, const_cast<const Machine*>(&shared), const_cast<const Machine*>(&per_state)}) {
                // Within a step more than the run takes it must halt: a run
                // that would not end fails here, not by the unbounded trace.
                if (expected.run.halted) {
                    ASSERT_TRUE(traced(*m, c.input, expected.run.steps + 1).run.halted)
                        << c.description << " on " << c.input;
                }
                const Traced got = traced(*m, c.input, bound);
                ASSERT_EQ(got.text, expected.text) << c.description << " on " << c.input << ", bound " << bound;
                EXPECT_EQ(got.run.steps, expected.run.steps);
                EXPECT_EQ(got.run.halted, expected.run.halted);
                EXPECT_EQ(got.run.accepted, expected.run.accepted);
                EXPECT_EQ(got.run.end.state, expected.run.end.state);
                EXPECT_EQ(got.run.end.unread, expected.run.end.unread);
                EXPECT_EQ(got.run.end.c1, expected.run.end.c1);
                EXPECT_EQ(got.run.end.c2, expected.run.end.c2);
            }
        }
    }
}

TEST(TraceRun, SmallMachinesGetTablesLargeOnesKeepTheLists) {
    Machine small = load(doubling_down);
    EXPECT_TRUE(build_small_selection(small, trace_selection_moves));
    EXPECT_TRUE(small.selection.built);
    EXPECT_FALSE(small.selection.strides);
    Machine large = load(doubling_down);
    EXPECT_FALSE(build_small_selection(large, 5 * 3 * 4 - 1));  // 5 states; classes for a, b and the rest
    EXPECT_FALSE(large.selection.built);
    EXPECT_TRUE(build_small_selection(large, 5 * 3 * 4));
}

}  // namespace
