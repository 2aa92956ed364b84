// Quiet runs through the selection tables against runs by the transition
// lists, on generated machines: the same halting configuration, verdict and
// step count, also when the step bound stops a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "machine/outcome.h"
#include "machine/selection.h"
#include "machine/simulator.h"
#include "machine/strides.h"
#include "reader/load.h"

namespace {

// a^n b^m with m = 2^n: c1 doubles for every a (examples/doubling.ctr).
constexpr const char* DOUBLING_MACHINE =
    "(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n"
    "(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
    "(#back, , *, =) -> (#a, =, =)\n(#a, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n";

// A deterministic machine: per state and symbol (none, a, b), conditions
// that cannot overlap. Moves that read nothing are common, so that runs go
// round counter loops.
std::string random_machine(std::mt19937& rng, int states) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    static const char* const splits[][2] = {{"*", nullptr}, {"=", ">"}};
    const char* const actions = "+-=";
    std::string text;
    for (int s = 0; s < states; ++s) {
        for (const char* symbol : {"", "a", "b"}) {
            if (pick(3) == 0) continue;
            const auto& split1 = splits[pick(2)];
            const auto& split2 = splits[pick(2)];
            for (const char* c1 : split1) {
                for (const char* c2 : split2) {
                    if (c1 == nullptr || c2 == nullptr || pick(4) == 0) continue;
                    const std::string from = s == 0 ? "#" : "#s" + std::to_string(s);
                    const int target = pick(states);
                    const std::string to = target == 0 ? "#" : "#s" + std::to_string(target);
                    text += "(" + from + ", " + symbol + ", " + c1 + ", " + c2 + ") -> (" + to + ", " +
                            actions[pick(3)] + ", " + actions[pick(3)] + ")\n";
                }
            }
        }
    }
    return text + "(#, z, *, *) -> (#, =, =)\n";  // a start state in every machine
}

std::string random_input(std::mt19937& rng) {
    std::string s(rng() % 8, 'a');
    for (char& c : s) c = "abz"[rng() % 3];
    return s;
}

void expect_same(const Run& a, const Run& b, const std::string& context) {
    EXPECT_EQ(a.halted, b.halted) << context;
    EXPECT_EQ(a.accepted, b.accepted) << context;
    EXPECT_EQ(a.steps, b.steps) << context;
    EXPECT_EQ(a.end.state, b.end.state) << context;
    EXPECT_EQ(a.end.unread, b.end.unread) << context;
    EXPECT_EQ(a.end.c1, b.end.c1) << context;
    EXPECT_EQ(a.end.c2, b.end.c2) << context;
}

TEST(QuietRun, SelectionTablesAgreeWithTheListsOnGeneratedMachines) {
    std::mt19937 rng(12345);
    std::string sink;
    Output out = string_output(sink);
    for (int m = 0; m < 300; ++m) {
        const std::string text = random_machine(rng, 1 + static_cast<int>(rng() % 6));
        Loaded loaded = load_from_bytes(text, {&out, &out, false});
        ASSERT_FALSE(loaded.failure) << text << loaded.failure->message;
        Machine& machine = loaded.machine;
        // Every other machine with a class map per state.
        build_selection(machine, false, m % 2 == 0 ? shared_move_budget : 0);
        ASSERT_TRUE(machine.selection.built);
        ASSERT_EQ(machine.selection.shared_map, m % 2 == 0);
        for (int i = 0; i < 20; ++i) {
            const std::string input = random_input(rng);
            for (uint64_t bound : {uint64_t{0}, uint64_t{1}, uint64_t{7}, uint64_t{5000}}) {
                expect_same(run_quietly(machine, input, bound), run_plainly(machine, input, bound),
                            text + "input \"" + input + "\", bound " + std::to_string(bound));
            }
        }
    }
}

// Machines made of counter loops that read nothing: transfers and drains of
// one to three moves a round, loops inside loops, loops that end by a zero
// test on either counter, after a few symbols that fill the counters.
std::string loop_machine(std::mt19937& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto name = [](int i) { return i == 0 ? std::string("#") : "#l" + std::to_string(i); };
    std::string text = "(#, a, *, *) -> (#, +, =)\n(#, b, *, *) -> (#, =, +)\n(#, c, *, *) -> (#, +, +)\n";
    const int gadgets = 1 + pick(3);
    int next = 1;
    int from = 0;  // the state where the next gadget starts
    for (int g = 0; g < gadgets; ++g) {
        const int length = 1 + pick(3);
        const int counter = pick(2);  // the counter whose zero test ends the loop
        const char* const test = counter == 0 ? ">, *" : "*, >";
        const char* const done = counter == 0 ? "=, *" : "*, =";
        const int head = from;
        int at = head;
        for (int i = 0; i < length; ++i) {
            const int to = i + 1 == length ? head : next++;
            // The first move of a round tests the counter; later ones take any.
            const std::string conds = i == 0 ? test : "*, *";
            const char* const acts[] = {"-, +", "-, =", "=, -", "+, -", "-, -", "=, =", "+, =", "-, +"};
            std::string act = acts[pick(8)];
            if (i == 0) act = counter == 0 ? (pick(2) ? "-, +" : "-, =") : (pick(2) ? "+, -" : "=, -");
            text.append("(").append(name(at)).append(", , ").append(conds);
            text.append(") -> (").append(name(to)).append(", ").append(act).append(")\n");
            at = to;
        }
        const int exit = next++;
        text += "(" + name(head) + ", , " + done + ") -> (" + name(exit) + ", =, =)\n";
        from = exit;
    }
    // Often the last exit leads back to the start: a loop of loops.
    if (pick(2) == 0) text += "(" + name(from) + ", , *, >) -> (#, " + (pick(2) ? "+" : "=") + ", -)\n";
    return text;
}

std::string loop_input(std::mt19937& rng) {
    std::string s(rng() % 12, 'a');
    for (char& c : s) c = "aabcc"[rng() % 5];
    return s;
}

Run quiet(const Machine& machine, const std::string& input, uint64_t bound) {
    return run_quietly(machine, input, bound);
}

TEST(QuietRun, StridesAgreeWithPlainStepsOnGeneratedLoops) {
    std::mt19937 rng(99);
    std::string sink;
    Output out = string_output(sink);
    int strided = 0;
    for (int m = 0; m < 400; ++m) {
        const std::string text = loop_machine(rng);
        Loaded loaded = load_from_bytes(text, {&out, &out, false});
        ASSERT_FALSE(loaded.failure) << text << loaded.failure->message;
        Machine& machine = loaded.machine;
        build_selection(machine, true);
        ASSERT_TRUE(machine.selection.strides);
        strided += !machine.selection.stride_list.empty();
        for (int i = 0; i < 10; ++i) {
            const std::string input = loop_input(rng);
            const ::Run whole = run_plainly(machine, input, 20000);
            // Bounds that stop a run inside a stride, at its end, and after it.
            for (uint64_t bound : {whole.steps / 2, whole.steps - 1, whole.steps, whole.steps + 1, uint64_t{20000}})
                expect_same(quiet(machine, input, bound), run_plainly(machine, input, bound),
                            text + "input \"" + input + "\", bound " + std::to_string(bound));
        }
    }
    EXPECT_GT(strided, 200);  // most machines have a loop to take in strides
}

// The strides of small loops, as "STATE BYTE-CLASS ZERO-TESTS: LENGTH,
// CHANGE1, CHANGE2": a loop's move is a link only where it leaves each
// counter that the zero tests find zero as it is, and a cycle of links is a
// stride only when a round lowers a counter.
TEST(QuietRun, StridesOfSmallLoops) {
    const struct {
        const char* description;
        std::vector<std::string> strides;
    } cases[] = {
        // c1 drained: the move lowers c1, whatever c2 is.
        {"(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, =)\n",
         {"# 0 c1>0 c2>0: 1, -1, 0", "# 0 c1>0 c2=0: 1, -1, 0"}},
        {"(#, a, *, *) -> (#, =, +)\n(#, , *, >) -> (#, =, -)\n",
         {"# 0 c1>0 c2>0: 1, 0, -1", "# 0 c1=0 c2>0: 1, 0, -1"}},
        // c1 into c2: not where c2 is zero, which the move raises.
        {"(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, -, +)\n", {"# 0 c1>0 c2>0: 1, -1, 1"}},
        // Two moves a round: each state starts one.
        {"(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#x, -, =)\n(#x, , *, *) -> (#, =, =)\n",
         {"# 0 c1>0 c2>0: 2, -1, 0", "# 0 c1>0 c2=0: 2, -1, 0", "#x 0 c1>0 c2>0: 2, -1, 0",
          "#x 0 c1>0 c2=0: 2, -1, 0"}},
        // The first move raises c1 from zero: no link, no stride.
        {"(#, a, *, *) -> (#, =, +)\n(#, , =, >) -> (#x, +, =)\n(#x, , =, >) -> (#, =, -)\n", {}},
        {"(#, a, *, *) -> (#, +, =)\n(#, , >, =) -> (#x, =, +)\n(#x, , >, =) -> (#, -, =)\n", {}},
        // A round that lowers nothing goes on for ever: not a stride, a
        // cycle marked endless.
        {"(#, , *, *) -> (#, +, =)\n", {"# 0 c1>0 c2>0: endless 1, 1, 0", "# 0 c1>0 c2=0: endless 1, 1, 0"}},
    };
    std::string sink;
    Output out = string_output(sink);
    for (const auto& c : cases) {
        Loaded loaded = load_from_bytes(c.description, {&out, &out, false});
        ASSERT_FALSE(loaded.failure) << c.description;
        Machine& machine = loaded.machine;
        build_selection(machine, true);
        const Selection& sel = machine.selection;
        ASSERT_TRUE(sel.strides);
        std::vector<std::string> strides;
        for (int32_t s = 0; s < machine.num_states; ++s) {
            const uint32_t first = sel.state_row[static_cast<std::size_t>(s)] * 4;
            const uint32_t end = s + 1 < machine.num_states ? sel.state_row[static_cast<std::size_t>(s) + 1] * 4
                                                            : static_cast<uint32_t>(sel.moves.size());
            for (uint32_t at = first; at < end; ++at) {
                if (sel.stride_of[at] == 0) continue;
                const Stride& stride = sel.stride_list[sel.stride_of[at] - 1];
                const uint32_t zero = at % 4;
                const bool endless = (sel.moves[at].flags & move_endless) != 0;
                strides.push_back(std::string(state_name(machine, s)) + " " + std::to_string((at - first) / 4) +
                                  ((zero & 2) != 0 ? " c1=0" : " c1>0") + ((zero & 1) != 0 ? " c2=0" : " c2>0") + ": " +
                                  (endless ? "endless " : "") + std::to_string(stride.length) + ", " + std::to_string(stride.change1) + ", " +
                                  std::to_string(stride.change2));
            }
        }
        EXPECT_EQ(strides, c.strides) << c.description;
    }
}

// A transfer of c1 into c2, one move a round: the first move (c2 still zero)
// is a plain step, then a stride takes the rest. With n a's: zero rounds
// (n = 1), one round (n = 2), more; bounds around every step of the run.
TEST(QuietRun, StrideCountsOnTheirEdges) {
    std::string sink;
    Output out = string_output(sink);
    Loaded loaded = load_from_bytes("(#, a, *, =) -> (#, +, =)\n(#, , >, *) -> (#, -, +)\n", {&out, &out, false});
    ASSERT_FALSE(loaded.failure);
    Machine& machine = loaded.machine;
    build_selection(machine, true);
    ASSERT_FALSE(machine.selection.stride_list.empty());
    for (int n = 0; n <= 6; ++n) {
        const std::string input(static_cast<std::size_t>(n), 'a');
        for (uint64_t bound = 0; bound <= static_cast<uint64_t>(2 * n + 1); ++bound) {
            const ::Run run = quiet(machine, input, bound);
            expect_same(run, run_plainly(machine, input, bound), input + " bound " + std::to_string(bound));
            EXPECT_EQ(run.steps, std::min<uint64_t>(bound, static_cast<uint64_t>(2 * n)));
        }
    }
    const ::Run run = quiet(machine, std::string(100, 'a'), no_step_bound);
    EXPECT_TRUE(run.halted);
    EXPECT_EQ(run.end.c1, 0u);
    EXPECT_EQ(run.end.c2, 100u);
    EXPECT_EQ(run.steps, 200u);
}

// The most whole rounds a stride can take: a move is selected only where
// each counter that is not zero stays at least one, no counter passes
// 2^64 - 1, and the steps left hold whole rounds. One more round would
// break one of these, one fewer leaves a round to single steps.
TEST(QuietRun, RoundsAllowedOnTheirEdges) {
    constexpr uint64_t most = ~uint64_t{0};
    // Rounds of one move -1 on c1; of one move c1 - 1, c2 + 1; of two moves
    // -1 on c1 (before the second, c1 is one lower); of one move c1 + 1, c2 - 1.
    const Stride drain{1, -1, 0, 0, 0, 0, 0}, transfer{1, -1, 1, 0, 0, 0, 1}, drain_by_two{2, -2, 0, -1, 0, 0, 0},
        back{1, 1, -1, 0, 0, 1, 0};
    const struct {
        const char* name;
        Stride stride;
        uint64_t c1, c2, steps_left, rounds;
    } cases[] = {
        {"drain from 5", drain, 5, 0, 100, 5},
        {"drain from 1", drain, 1, 0, 100, 1},
        {"drain, 3 steps left", drain, 5, 0, 3, 3},
        {"drain, no step left", drain, 5, 0, 0, 0},
        {"transfer from 5 into 3", transfer, 5, 3, 100, 5},
        {"transfer, c2 at the top", transfer, 5, most, 100, 0},
        {"transfer, c2 one below the top", transfer, 5, most - 1, 100, 1},
        {"drain by two from 6", drain_by_two, 6, 0, 100, 3},
        {"drain by two from 5", drain_by_two, 5, 0, 100, 2},
        {"drain by two from 2", drain_by_two, 2, 0, 100, 1},
        {"drain by two from 1", drain_by_two, 1, 0, 100, 0},
        {"drain by two, 5 steps left", drain_by_two, 100, 0, 5, 2},
        {"back from 10 into 3 below the top", back, most - 3, 10, 100, 3},
        {"back from 2 into 3 below the top", back, most - 3, 2, 100, 2},
        {"back into the top", back, most, 10, 100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(rounds_allowed(c.stride, c.c1, c.c2, c.steps_left), c.rounds) << c.name;
}

// Strides take a^60 at once, with its exact step count. A counter moves by
// one a step, so the step count reaches 2^64 - 1 before a counter could:
// the run stops there at the bound, nothing wraps around.
TEST(QuietRun, DoublingToTheLimits) {
    std::string sink;
    Output out = string_output(sink);
    Loaded loaded = load_from_bytes(std::string(DOUBLING_MACHINE), {&out, &out, false});
    ASSERT_FALSE(loaded.failure) << loaded.failure->message;
    Machine& machine = loaded.machine;
    build_selection(machine, true);
    const ::Run sixty = quiet(machine, std::string(60, 'a'), no_step_bound);
    EXPECT_TRUE(sixty.halted);
    EXPECT_FALSE(sixty.accepted);
    EXPECT_EQ(sixty.end.c1, uint64_t{1} << 60);
    EXPECT_EQ(sixty.steps, 4611686018427388081u);  // 4 (2^60 - 1) + 3 * 60 + 1
    const ::Run seventy = quiet(machine, std::string(70, 'a'), no_step_bound);
    EXPECT_FALSE(seventy.halted);
    EXPECT_EQ(seventy.steps, no_step_bound);
    EXPECT_LE(seventy.end.c1 / 2 + seventy.end.c2 / 2, no_step_bound / 2);
}

void expect_same_outcome(const Outcome& a, const Outcome& b, const std::string& context) {
    EXPECT_EQ(a.verdict, b.verdict) << context;
    expect_same(a.run, b.run, context);
    if (a.verdict == Verdict::loop && b.verdict == Verdict::loop) {
        EXPECT_EQ(a.loop.from_step, b.loop.from_step) << context;
        EXPECT_EQ(a.loop.period, b.loop.period) << context;
        EXPECT_EQ(a.loop.growth1, b.loop.growth1) << context;
        EXPECT_EQ(a.loop.growth2, b.loop.growth2) << context;
    }
}

// The loop watch sees through strides what it sees through single steps:
// the same outcomes, loop proofs included, on machines rich in loops.
TEST(QuietRun, OutcomesWithStridesAgreeWithPlainSteps) {
    std::mt19937 rng(2024);
    std::string sink;
    Output out = string_output(sink);
    int loops = 0;
    for (int m = 0; m < 600; ++m) {
        const std::string text = m % 2 == 0 ? loop_machine(rng) : random_machine(rng, 1 + static_cast<int>(rng() % 5));
        Loaded plain = load_from_bytes(text, {&out, &out, false});
        Loaded fast = load_from_bytes(text, {&out, &out, false});
        ASSERT_FALSE(plain.failure) << text;
        build_selection(fast.machine, true);
        for (int i = 0; i < 8; ++i) {
            const std::string input = m % 2 == 0 ? loop_input(rng) : random_input(rng);
            for (uint64_t bound : {uint64_t{50}, uint64_t{3000}}) {
                const std::string context = text + "input \"" + input + "\", bound " + std::to_string(bound);
                const Outcome a = run_to_outcome(plain.machine, input, bound);
                loops += a.verdict == Verdict::loop;
                expect_same_outcome(a, run_to_outcome(fast.machine, input, bound), context);
                Progress by_lists = start_progress(plain.machine, input);
                Progress by_strides = start_progress(fast.machine, input);
                EXPECT_EQ(advance_to_end(plain.machine, by_lists, bound),
                          advance_to_end(fast.machine, by_strides, bound));
                expect_same(by_lists.run, by_strides.run, "watch: " + context);
            }
        }
    }
    EXPECT_GT(loops, 500);  // the table above holds many loop proofs
}

// Each round raises c1 and fills c2, which a loop of one move drains into
// c1: the configurations that prove the loop lie inside that drain, where a
// stride must stop short of them. The a's read first move the checkpoints.
TEST(QuietRun, LoopProofsInsideAStride) {
    std::string sink;
    Output out = string_output(sink);
    for (int fill = 1; fill <= 6; ++fill) {
        std::string text = "(#, a, *, *) -> (#, =, =)\n(#, , *, =) -> (#f1, +, +)\n";
        for (int i = 1; i < fill; ++i)
            text += "(#f" + std::to_string(i) + ", , *, *) -> (#f" + std::to_string(i + 1) + ", =, +)\n";
        text += "(#f" + std::to_string(fill) +
                ", , *, *) -> (#g, =, +)\n(#g, , *, >) -> (#g, +, -)\n(#g, , *, =) -> (#, =, =)\n";
        Loaded plain = load_from_bytes(text, {&out, &out, false});
        Loaded fast = load_from_bytes(text, {&out, &out, false});
        ASSERT_FALSE(plain.failure) << text;
        build_selection(fast.machine, true);
        ASSERT_FALSE(fast.machine.selection.stride_list.empty());
        for (std::size_t a = 0; a <= 40; ++a) {
            const std::string input(a, 'a');
            const Outcome want = run_to_outcome(plain.machine, input, 100000);
            ASSERT_EQ(want.verdict, Verdict::loop);
            expect_same_outcome(want, run_to_outcome(fast.machine, input, 100000),
                                text + "input of " + std::to_string(a));
            // The watch's own proof, before the replay looks for the
            // earliest step: the same configuration proves it.
            Progress by_lists = start_progress(plain.machine, input);
            Progress by_strides = start_progress(fast.machine, input);
            ASSERT_EQ(advance_to_end(plain.machine, by_lists, 100000), Verdict::loop);
            ASSERT_EQ(advance_to_end(fast.machine, by_strides, 100000), Verdict::loop);
            expect_same(by_lists.run, by_strides.run, text + "watch, input of " + std::to_string(a));
        }
    }
}

}  // namespace
