// Quiet runs through the selection tables against runs by the transition
// lists, on generated machines: the same halting configuration, verdict and
// step count, also when the step bound stops a run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "driver/load.h"
#include "machine/simulator.h"

namespace {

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
    EXPECT_EQ(a.overflow, b.overflow) << context;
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
        build_selection(machine, m % 2 == 0 ? shared_move_budget : 0);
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

}  // namespace
