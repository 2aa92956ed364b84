// The page's runs: configurations and stretches of the trace made again from
// checkpoints equal what one uninterrupted traced run prints.
#include "web/page_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "machine/selection.h"
#include "machine/simulator.h"
#include "reader/load.h"

namespace {

// With `selected`, the selection tables and strides are built, as the page
// builds them before its first run: its runs then go by them.
std::shared_ptr<const Machine> load(const std::string& description, bool selected = false) {
    std::string ignored;
    Output sink = string_output(ignored);
    auto loaded = std::make_shared<Loaded>(load_from_bytes(description, {&sink, &sink, false}));
    // The message is read only when the check fails, since the streamed part of a gtest check is
    // evaluated only then; on a good load there is no failure to look into.
    EXPECT_FALSE(loaded->failure) << loaded->failure->message;
    // Tables are built while the machine can still be changed: callers only get it as const.
    if (selected) build_selection(loaded->machine);
    // The pointer returned shares ownership of the whole Loaded but points at the machine inside
    // it, so the Loaded stays alive as long as a test or a PageRun holds a copy.
    return {loaded, &loaded->machine};
}

// The whole trace and verdict line, as ctrsim prints them for one string.
std::string ctrsim_text(const Machine& machine, const std::string& input, uint64_t max_steps = no_step_bound) {
    std::string text;
    Output out = string_output(text);
    const Run run = trace_run(machine, input, out, false, max_steps);
    // A run stopped by max_steps has no verdict, so its text ends with the last configuration.
    if (run.halted) out_text(out, run.accepted ? "----ACCEPT\n" : "----REJECT\n");
    out_flush(out);
    return text;
}

// Each line keeps its newline, so joining lines gives back the exact text. The text must end with
// a newline: without one, find returns npos, end wraps round to 0 and the scan starts over.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

// Lines from up to, but not including, to. Line k is the configuration after k steps, and a halted
// run has its verdict at line steps + 1.
std::string page_trace(const PageRun& run, uint64_t from, uint64_t to) {
    std::string text;
    Output out = string_output(text);
    write_page_trace(run, from, to, out);
    out_flush(out);
    return text;
}

PageRun finished_run(std::shared_ptr<const Machine> machine, const std::string& input, uint64_t max_steps,
                     uint64_t slice = 1000) {
    PageRun run = start_page_run(std::move(machine), input, max_steps);
    // Each call takes the run on by at most a slice; true means that it is over, by halting, a
    // proven loop or the bound. The tests read run.outcome only after that.
    while (!continue_page_run(run, slice)) {
    }
    return run;
}

// c1 doubles for each a (examples/doubling.ctr): 12 a's take about 16,000
// steps, past three checkpoints.
const std::string doubling =
    "(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n"
    "(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
    "(#back, , *, =) -> (#a, =, =)\n(#a, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n";

TEST(PageRun, WholeTraceAndEveryStretchEqualTheTracedRun) {
    for (const bool selected : {false, true}) {
        const auto machine = load(doubling, selected);
        for (const std::string input : {"", "aab", "aabbbb", "aaaaaaaaaaaa", "aaaaaaaaaaaabbbbbbbbbbbb"}) {
            const std::string expected = ctrsim_text(*machine, input);
            const std::vector<std::string> lines = lines_of(expected);
            const PageRun run = finished_run(machine, input, 1'000'000);
            const uint64_t steps = page_steps(run);
            // Only a halted run has a verdict line, which the count below relies on.
            ASSERT_TRUE(run.outcome->run.halted);
            // n steps give n + 1 configurations, and the verdict adds one line. The empty string
            // takes one step, from # to #a, and halts there: three lines.
            ASSERT_EQ(steps + 2, lines.size()) << input;
            EXPECT_EQ(page_trace(run, 0, steps + 2), expected) << input;
            // Past the end there is nothing more.
            EXPECT_EQ(page_trace(run, 0, steps + 50), expected) << input;
            // The last line is steps + 1, so a stretch that begins after it is empty and does not
            // repeat the verdict.
            EXPECT_EQ(page_trace(run, steps + 2, steps + 9), "");
            // Stretches that start and end on either side of a checkpoint.
            for (uint64_t from :
                 {uint64_t{0}, uint64_t{1}, uint64_t{4095}, uint64_t{4096}, uint64_t{8190}, uint64_t{12287}}) {
                // Short runs do not reach the later starts: aab takes 20 steps, so its last line
                // is 21 and only the starts 0 and 1 are compared.
                if (from > steps + 1) continue;
                // The end is cut to the number of lines, which keeps lines[k] in range when a
                // stretch runs into the end of the trace.
                const uint64_t to = std::min<uint64_t>(from + 7, lines.size());
                std::string slice;
                for (uint64_t k = from; k < to; ++k) slice += lines[k];
                EXPECT_EQ(page_trace(run, from, to), slice) << input << " from " << from;
            }
        }
    }
}

TEST(PageRun, EachConfigurationAndTheTransitionIntoIt) {
    const auto machine = load(doubling);
    const std::string input = "aaaaaaaaaaaa";
    const std::vector<std::string> lines = lines_of(ctrsim_text(*machine, input));
    // Slices of 777 steps end at none of the steps looked at below, so these configurations cannot
    // simply be where a slice stopped.
    const PageRun run = finished_run(machine, input, 1'000'000, 777);
    const PageStep first = page_step(run, 0);
    // No transition leads into the starting configuration.
    EXPECT_EQ(first.taken, nullptr);
    for (uint64_t k :
         {uint64_t{1}, uint64_t{2}, uint64_t{4095}, uint64_t{4096}, uint64_t{4097}, uint64_t{8192}, page_steps(run)}) {
        const PageStep step = page_step(run, k);
        // The step before is made again on its own, so that the transition reported for step k can
        // be checked at both ends: it leaves the state of step k - 1 and enters that of step k.
        const PageStep before = page_step(run, k - 1);
        std::string line;
        Output out = string_output(line);
        print_ID(*machine, out, step.at.state, step.at.unread, step.at.c1, step.at.c2);
        out_flush(out);
        EXPECT_EQ(line, lines[k]) << k;
        // Fatal, because the next checks dereference the pointer.
        ASSERT_NE(step.taken, nullptr);
        EXPECT_EQ(step.taken->from_state, before.at.state) << k;
        EXPECT_EQ(step.taken->to_state, step.at.state) << k;
    }
}

TEST(PageRun, OutcomesAreCtrsimChecksInEverySliceSize) {
    // A loop from the start, one after some steps (c1 counts the a's, then
    // #l adds to c2 forever), one that halts, and runs stopped by the bound.
    for (const bool selected : {false, true}) {
        const auto looping =
            load("(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#l, =, =)\n(#l, , *, *) -> (#l, =, +)\n", selected);
        const auto doubles = load(doubling, selected);
        // Four steps to #x, then #x and #y in turn: proven from step 4 by its
        // first return at step 6, also when a slice ends at step 5.
        const auto late_pair = load(
            "(#, , *, *) -> (#1, =, =)\n(#1, , *, *) -> (#2, =, =)\n(#2, , *, *) -> (#3, =, =)\n"
            "(#3, , *, *) -> (#x, =, =)\n(#x, , *, *) -> (#y, =, =)\n(#y, , *, *) -> (#x, =, =)\n",
            selected);
        struct Case {
            std::shared_ptr<const Machine> machine;
            const char* input;
            uint64_t max_steps;
            Verdict verdict;
        };
        // Looping on the empty string halts at once with both counters zero, since its move
        // without input needs c1 > 0. Doubles on 14 a's takes 4 (2^14 - 1) + 3 * 14 + 1 = 65,575
        // steps and rejects with c1 left at 2^14; the bounds 5000 and 8192 stop it well before
        // that.
        for (const Case& c : {Case{looping, "", 100, Verdict::accept}, Case{looping, "aaa", 1'000'000, Verdict::loop},
                              Case{doubles, "aaaaaaaaaaaaaa", 1'000'000, Verdict::reject},
                              Case{doubles, "aaaaaaaaaaaaaa", 5000, Verdict::unknown},
                              Case{doubles, "aaaaaaaaaaaaaa", 8192, Verdict::unknown},
                              Case{late_pair, "", 6, Verdict::loop}, Case{late_pair, "", 5, Verdict::unknown}}) {
            const Outcome expected = run_to_outcome(*c.machine, c.input, c.max_steps);
            ASSERT_EQ(expected.verdict, c.verdict) << c.input;
            // From a pause after each step to a slice of 1,048,576, larger than every bound above,
            // which leaves the run no need to pause.
            for (uint64_t slice : {uint64_t{1}, uint64_t{5}, uint64_t{1000}, uint64_t{1} << 20}) {
                const PageRun run = finished_run(c.machine, c.input, c.max_steps, slice);
                ASSERT_TRUE(run.outcome);
                EXPECT_EQ(run.outcome->verdict, expected.verdict) << c.input << " slice " << slice;
                EXPECT_EQ(page_steps(run), expected.run.steps) << c.input << " slice " << slice;
                EXPECT_EQ(run.outcome->loop.from_step, expected.loop.from_step);
                EXPECT_EQ(run.outcome->loop.period, expected.loop.period);
                // The last configuration, made again by page_step, must also be the one where the
                // uninterrupted run ended.
                const PageStep last = page_step(run, page_steps(run));
                EXPECT_EQ(last.at.state, expected.run.end.state);
                EXPECT_EQ(last.at.c1, expected.run.end.c1);
                EXPECT_EQ(last.at.c2, expected.run.end.c2);
            }
        }
    }
}

TEST(PageRun, ALoopOrTheBoundLeavesNoVerdictLine) {
    const auto machine = load("(#, , *, *) -> (#, +, =)\n");
    const PageRun loop = finished_run(machine, "", 5000, 64);
    EXPECT_EQ(loop.outcome->verdict, Verdict::loop);
    // The range has room for a verdict line, so one written by mistake would show as a difference.
    // The expected text comes from a run bounded at the same step, which has not halted and so
    // prints configurations only.
    EXPECT_EQ(page_trace(loop, 0, page_steps(loop) + 2), ctrsim_text(*machine, "", page_steps(loop)));
    const auto doubles = load(doubling);
    const PageRun bounded = finished_run(doubles, "aaaaaaaaaaaa", 5000, 64);
    EXPECT_EQ(bounded.outcome->verdict, Verdict::unknown);
    EXPECT_EQ(page_steps(bounded), 5000u);
    EXPECT_EQ(page_trace(bounded, 0, 5002), ctrsim_text(*doubles, "aaaaaaaaaaaa", 5000));
}

TEST(PageRun, TheStringEndsAtAZeroByteAsInCtrsimsInputLoop) {
    const auto machine = load("(#, a, *, *) -> (#, =, =)\n");
    // The explicit length 4 keeps the zero byte and the a after it in the string; without it the
    // constructor itself would stop at the zero byte and the test would show nothing.
    const PageRun run = finished_run(machine, std::string("aa\0a", 4), 100);
    EXPECT_EQ(*run.input, "aa");
    // The only move reads an a, so a zero byte kept in the input would halt the run with input
    // left. Accepting shows that the run saw just the two a's.
    EXPECT_EQ(run.outcome->verdict, Verdict::accept);
}

}  // namespace
