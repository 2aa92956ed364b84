/*
 * Continues the runs of two machines over one shared buffer, a symbol at a time. start_pair makes
 * the runs, feed moves both past one more symbol, and verdicts_at_end asks what they would decide
 * if the string stopped there, leaving the pair free to be fed again. Both add to the runner's
 * work.
 */
#include "prove/pair_run.h"

#include <string_view>

namespace {

// Both sums stop at UINT64_MAX instead of wrapping, so work never falls back below a bound it has
// passed. A run continued by 5 steps costs 5 + 32 = 37.
void count_work(PairRunner& runner, uint64_t steps_before, uint64_t steps_after) {
    const uint64_t steps = steps_after - steps_before;
    const uint64_t cost = steps > UINT64_MAX - run_work ? UINT64_MAX : steps + run_work;
    runner.work = cost > UINT64_MAX - runner.work ? UINT64_MAX : runner.work + cost;
}

}  // namespace

PairRunner pair_runner(const Machine& reference, const Machine& description, uint64_t max_steps, std::size_t longest) {
    return {{&reference, &description}, max_steps, std::string(longest + 1, '\0'), 0};
}

PairRun start_pair(PairRunner& runner) {
    const std::string_view start(runner.buffer.data(), 0);
    PairRun pair;
    for (int k = 0; k < 2; ++k) pair.sides[k].progress = start_progress(*runner.machines[k], start);
    return pair;
}

void feed(PairRunner& runner, PairRun& pair, char symbol) {
    runner.buffer[pair.length] = symbol;
    for (int k = 0; k < 2; ++k) {
        SideRun& side = pair.sides[k];
        // A decided side keeps its verdict and adds no work, though the pair's length still grows.
        if (side.decided) continue;
        const uint64_t before = side.progress.run.steps;
        // The view covers just the byte written above.
        side.progress.run.end.unread = std::string_view(runner.buffer.data() + pair.length, 1);
        side.decided = advance(*runner.machines[k], side.progress, runner.max_steps, true);
        count_work(runner, before, side.progress.run.steps);
    }
    ++pair.length;
}

std::array<Verdict, 2> verdicts_at_end(PairRunner& runner, const PairRun& pair) {
    std::array<Verdict, 2> verdicts{};
    for (int k = 0; k < 2; ++k) {
        const SideRun& side = pair.sides[k];
        if (side.decided) {
            verdicts[k] = *side.decided;
            continue;
        }
        // Ends a copy, since the moves made at the end of the string must not enter the run that
        // feed continues.
        Progress end = side.progress;
        end.run.end.unread = std::string_view(runner.buffer.data() + pair.length, 0);
        verdicts[k] = advance_to_end(*runner.machines[k], end, runner.max_steps);
        count_work(runner, side.progress.run.steps, end.run.steps);
    }
    return verdicts;
}
