// Endless runs proven by closed sets: the machines that no repetition
// proves get LOOP with the set found, the traps that halt late never do,
// and the checker refuses every set that is not closed, holds a halting or
// reading configuration, or misses the run's configuration.
#include "prove/closed_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine/outcome.h"
#include "machine_files.h"
#include "prove/closed_set_search.h"

namespace {

Machine load(const std::string& description) { return machine_that_loads(description, true, description); }

std::optional<std::string> search(const Machine& machine, const Configuration& at) {
    return find_closed_set(machine, at);
}

class ClosedSets : public ::testing::Test {
protected:
    void SetUp() override { set_closed_set_prover(&search); }
    void TearDown() override { set_closed_set_prover(nullptr); }
};

// c1 moved into c2 and back, one more each round: c1 passes through zero.
const char* const growing =
    "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n";
// The same, but #b halts with both counters zero, which its rounds never
// reach: the set must say c1 >= 1 there.
const char* const growing_past_a_halt =
    "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , >, =) -> (#, =, =)\n";
// Ping-pong: c1 into c2 and one more, c2 into c1 and one more.
const char* const ping_pong =
    "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, =, +)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, +, =)\n";
// Nested: each outer round adds one to c2, the inner rounds move it into
// c1 and back.
const char* const nested =
    "(#, , *, *) -> (#up, =, +)\n(#up, , *, >) -> (#up, +, -)\n(#up, , *, =) -> (#down, =, =)\n"
    "(#down, , >, *) -> (#down, -, +)\n(#down, , =, *) -> (#, =, =)\n";
// growing_past_a_halt, where #b with both counters zero reads an a: before
// an a, as at the end, the set must leave that configuration out.
const char* const reads_past_a_halt =
    "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , >, =) -> (#, =, =)\n"
    "(#b, a, =, =) -> (#h, =, =)\n";
// The growing rounds, each in states of its own, 200 of them: the last one
// halts, after some 40,000 steps.
const std::string rounds_that_end = [] {
    std::string text = "(#, , *, *) -> (#x0, +, =)\n";
    for (int i = 0; i < 200; ++i) {
        const std::string x = "#x" + std::to_string(i), y = "#y" + std::to_string(i);
        text += "(" + x + ", , >, *) -> (" + x + ", -, +)\n(" + x + ", , =, *) -> (" + y + ", +, =)\n(" + y +
                ", , *, >) -> (" + y + ", +, -)\n";
        if (i < 199) text += "(" + y + ", , *, =) -> (#x" + std::to_string(i + 1) + ", =, =)\n";
    }
    return text;
}();
// c1 doubled 40 times by a chain of rounds, then drained: it halts after
// some 2^42 steps.
const std::string doubled_forty_times = [] {
    std::string text = "(#, , =, =) -> (#g0, +, =)\n";
    for (int i = 0; i < 40; ++i) {
        const std::string g = "#g" + std::to_string(i), n = "#g" + std::to_string(i + 1);
        text += "(" + g + ", , >, *) -> (" + g + "x, -, +)\n(" + g + "x, , *, *) -> (" + g + ", =, +)\n(" + g +
                ", , =, *) -> (" + g + "b, =, =)\n(" + g + "b, , *, >) -> (" + g + "b, +, -)\n(" + g +
                "b, , *, =) -> (" + n + ", =, =)\n";
    }
    return text + "(#g40, , >, *) -> (#g40, -, =)\n";
}();

struct Endless {
    const char* name;
    std::string description;
    std::string input;
    uint64_t max_steps;
    Verdict verdict;
    const char* closed_set;  // the set proven, for a loop
};

TEST_F(ClosedSets, TableOfRuns) {
    const Endless cases[] = {
        {"growing", growing, "", 1000000, Verdict::loop, "#: any; #b: c1 >= 1"},
        {"growing past a halt", growing_past_a_halt, "", 1000000, Verdict::loop, "#: any; #b: c1 >= 1"},
        {"ping-pong", ping_pong, "", 1000000, Verdict::loop, "#: c1 - c2 = 0 mod 2; #b: c1 - c2 = 1 mod 2"},
        {"nested", nested, "", 1000000, Verdict::loop, "#: c1 = 0; #up: any; #down: any"},
        // Too few steps since the start for the prover to be asked.
        {"growing, a small bound", growing, "", 4095, Verdict::unknown, nullptr},
        {"before an a", reads_past_a_halt, "a", 1000000, Verdict::loop, "#: any; #b: c1 >= 1"},
        {"before an a, at the end", reads_past_a_halt, "", 1000000, Verdict::loop, "#: any; #b: c1 >= 1"},
        {"rounds that end", rounds_that_end, "", 10000, Verdict::unknown, nullptr},
        {"rounds that end, run out", rounds_that_end, "", 1000000, Verdict::reject, nullptr},
        {"doubled forty times", doubled_forty_times, "", 1000000, Verdict::unknown, nullptr},
        {"doubled forty times, far", doubled_forty_times, "", 100000000, Verdict::unknown, nullptr},
    };
    for (const Endless& c : cases) {
        const Machine machine = load(c.description);
        const Outcome outcome = run_to_outcome(machine, c.input, c.max_steps);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome.verdict, c.verdict);
        EXPECT_EQ(outcome.closed_set, c.closed_set ? c.closed_set : "");
        if (c.closed_set == nullptr) continue;
        // Proven where the run stood at the bound.
        EXPECT_EQ(outcome.run.steps, c.max_steps);
        EXPECT_EQ(outcome.loop.from_step, c.max_steps);
        EXPECT_EQ(outcome.loop.period, 0u);
    }
}

// The checker on its own, against sets written by hand for the run of
// `growing_past_a_halt` at step 10,000 and of `reads_past_a_halt` before
// its a.
TEST(ClosedSetCheck, RefusesWhatIsNotAProof) {
    const Machine past_a_halt = load(growing_past_a_halt);
    const Machine reads = load(reads_past_a_halt);
    const Outcome at_halt = run_to_outcome(past_a_halt, "", 10000);
    const Outcome before_a = run_to_outcome(reads, "a", 10000);
    ASSERT_EQ(at_halt.verdict, Verdict::unknown);
    ASSERT_EQ(before_a.verdict, Verdict::unknown);
    struct Case {
        const Machine* machine;
        Configuration at;
        const char* set;
        const char* fault;  // nullptr: it holds
    };
    const Case cases[] = {
        {&past_a_halt, at_halt.run.end, "#: any; #b: c1 >= 1", nullptr},
        {&past_a_halt, at_halt.run.end, "#b: c1 >= 1; #: any", nullptr},
        {&past_a_halt, at_halt.run.end, "#: any; #b: any", "#b with c1 = 0, c2 = 0 is in it and halts"},
        // The run stands in #b with c1 = 1, c2 = 99.
        {&past_a_halt, at_halt.run.end, "#: any", "does not hold the run's configuration"},
        {&past_a_halt, at_halt.run.end, "#: any; #b: c1 >= 2", "does not hold the run's configuration"},
        {&past_a_halt, at_halt.run.end, "#: any; #b: c2 = 0 mod 2", "does not hold the run's configuration"},
        {&past_a_halt, at_halt.run.end, "#: c1 >= 1; #b: c1 >= 1",
         "a move leads from # with c1 > 0, c2 > 0 to # with c1 = 0, c2 > 0 outside it"},
        {&past_a_halt, at_halt.run.end, "#: c2 >= 1; #b: c1 >= 1",
         "a move leads from #b with c1 > 0, c2 = 0 to # with c1 > 0, c2 = 0 outside it"},
        {&past_a_halt, at_halt.run.end, "#b: c1 >= 1", "a move leads from #b with c1 > 0, c2 = 0 to # with"},
        {&past_a_halt, at_halt.run.end, "#: c1 + c2 >= 2; #b: c1 >= 1",
         "a move leads from #b with c1 > 0, c2 = 0 to #"},
        {&reads, before_a.run.end, "#: any; #b: c1 >= 1", nullptr},
        {&reads, before_a.run.end, "#: any; #b: any", "#b with c1 = 0, c2 = 0 is in it and reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ClosedSet set;
        std::string error;
        ASSERT_TRUE(read_closed_set(c.set, *c.machine, set, error)) << error;
        // A text read back is written as it was, the states in order.
        ClosedSet again;
        ASSERT_TRUE(read_closed_set(closed_set_text(*c.machine, set), *c.machine, again, error));
        EXPECT_EQ(again.states, set.states);
        const ClosedSetCheck check = check_closed_set(*c.machine, c.at, set);
        EXPECT_EQ(check.valid, c.fault == nullptr) << check.reason;
        if (c.fault != nullptr) {
            EXPECT_NE(check.reason.find(c.fault), std::string::npos) << check.reason;
        }
    }
}

TEST(ClosedSetCheck, MalformedTexts) {
    const Machine machine = load(growing);
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "expected STATE: CONSTRAINTS"},
        {"#: any; #b", "expected STATE: CONSTRAINTS"},
        {"#zz: any", "not a state: \"#zz\""},
        {"#: any; #: c1 >= 1", "a state twice: #"},
        {"#: c1 >=", "not a constraint on c1 and c2: \"c1 >=\""},
        {"#: d1 = 0", "not a constraint on c1 and c2: \"d1 = 0\""},
        {"#: c1 >= 1,", "not a constraint on c1 and c2: \"\""},
    };
    for (const auto& c : cases) {
        ClosedSet set;
        std::string error;
        EXPECT_FALSE(read_closed_set(c.text, machine, set, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
