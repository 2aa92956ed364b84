// The closed-set prover that ctrsim-check and ctrsim-grade install
// remembers its answers: each must be what the search itself answers for
// that machine, state, c1, c2 and current character, whatever was asked
// before.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/outcome.h"
#include "machine_files.h"
#include "prove/closed_set_search.h"

namespace {

Machine load(const std::string& description) { return machine_that_loads(description, true, description); }

// Doubles c1 for ever at the end of the input; with a b still to read, #back
// reads it once c2 is zero and halts in #h.
const char* const doubling =
    "(#, a, *, *) -> (#d, =, =)\n(#d, , =, *) -> (#s, +, =)\n(#s, , >, *) -> (#s2, -, +)\n"
    "(#s2, , *, *) -> (#s, =, +)\n(#s, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
    "(#back, , *, =) -> (#s, =, =)\n(#back, b, *, =) -> (#h, =, =)\n";
// The same states, but #s2 halts.
const char* const halting =
    "(#, a, *, *) -> (#d, =, =)\n(#d, , =, *) -> (#s, +, =)\n(#s, , >, *) -> (#s2, -, +)\n"
    "(#s, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n(#back, , *, =) -> (#s, =, =)\n"
    "(#back, b, *, =) -> (#h, =, =)\n(#s2, b, *, *) -> (#s2, =, =)\n";

// What the installed prover says of `at`, asked as a run at its bound asks.
std::optional<std::string> asked(const Machine& machine, const Configuration& at) {
    Progress progress = start_progress(machine, at.unread);
    progress.run.end = at;
    progress.run.steps = quiet_steps_before_closed_sets;
    if (!prove_by_closed_set(machine, progress)) return std::nullopt;
    return progress.closed_set;
}

int32_t state(const Machine& machine, std::string_view name) {
    for (int32_t s = 0; s < machine.num_states; ++s)
        if (state_name(machine, s) == name) return s;
    ADD_FAILURE() << "no state " << name;
    return 0;
}

TEST(ClosedSetMemo, EachAnswerIsTheSearchsOwn) {
    const Machine endless = load(doubling), halts = load(halting);
    const int32_t s2 = state(endless, "#s2"), back = state(endless, "#back");
    ASSERT_EQ(s2, state(halts, "#s2"));
    const Counter beyond = Counter{1} << 25;  // more than the search looks at
    struct Question {
        const Machine* machine;
        Configuration at;
    };
    // Each differs from the first in one thing the answer depends on.
    const std::vector<Question> questions = {
        {&endless, {s2, "", 3, 2}},      {&endless, {s2, "b", 3, 2}},     {&endless, {back, "", 3, 2}},
        {&endless, {s2, "", beyond, 2}}, {&endless, {s2, "", 3, beyond}}, {&halts, {s2, "", 3, 2}},
    };
    ASSERT_TRUE(find_closed_set(endless, questions[0].at)) << "the first has a closed set";
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < questions.size(); ++i) {
            const Question& q = questions[i];
            EXPECT_EQ(asked(*q.machine, q.at), find_closed_set(*q.machine, q.at))
                << "question " << i << ", pass " << pass;
        }
    // A remembered answer stays: asked again after the others, the first is
    // still proven.
    EXPECT_TRUE(asked(endless, questions[0].at));
}

}  // namespace
