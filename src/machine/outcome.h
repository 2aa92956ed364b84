// How a quiet run ends: it accepts, rejects, is proven to run forever, or is
// still undecided when the step bound is reached.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/loop_watch.h"
#include "machine/simulator.h"
#include "machine/stepping.h"

enum class Verdict : uint8_t { accept, reject, loop, unknown };

struct Outcome {
    Verdict verdict;
    // accept, reject: where the run halted. unknown: where it stood after
    // max_steps steps. loop: its first return, at step loop.from_step +
    // loop.period, to the state and input position of step loop.from_step.
    Run run;
    LoopProof loop;  // loop only: the earliest step from which it repeats
};

// Runs `input` to its outcome, taking at most `max_steps` steps. A loop is
// claimed only with a proof (see loop_watch.h), reported from the first step
// from which the run repeats with that period.
Outcome run_to_outcome(const Machine& machine, std::string_view input, uint64_t max_steps);

// The verdict alone, without looking for the earliest step of a loop.
Verdict run_to_verdict(const Machine& machine, std::string_view input, uint64_t max_steps);

// A run in progress and its watch: it can be continued (advance), or copied
// and each copy continued differently.
struct Progress {
    Run run;
    LoopWatch watch;
};

inline Progress start_progress(const Machine& machine, std::string_view input) {
    const Configuration start{machine.start_state, input, 0, 0};
    return {{start, false, false, 0}, watch_from(start, 0)};
}

// Continues `progress` until the run halts, is proven to loop or has taken
// `max_steps` steps in all, or until `stop(transition)` returns true after a
// step: then returns no verdict and the run can go on from there. After a
// loop verdict, loop_proof(progress.watch, progress.run.end,
// progress.run.steps) is the proof.
//
// The run goes in stretches that end where the watch's schedule changes: at
// the end of a window of observed steps, and at the next checkpoint.
template <typename Stop>
std::optional<Verdict> advance(const Machine& machine, Progress& progress, uint64_t max_steps, Stop stop) {
    Run& run = progress.run;
    LoopWatch& watch = progress.watch;
    bool proven = false, stopped = false;
    for (;;) {
        if (run.steps >= watch.next_checkpoint) watch = watch_from(run.end, run.steps);
        if (run.steps < watch.window_end) {
            run = run_steps_from(machine, run, std::min(max_steps, watch.window_end),
                                 [&](const Configuration& at, const Transition* t) {
                                     // no loop spans a step that reads: the position differs
                                     if (t->symbol == 0 && observe(watch, at)) {
                                         proven = true;
                                         return false;
                                     }
                                     return !(stopped = stop(t));
                                 });
        } else {
            run = run_steps_from(machine, run, std::min(max_steps, watch.next_checkpoint),
                                 [&](const Configuration&, const Transition* t) { return !(stopped = stop(t)); });
        }
        if (run.halted) return run.accepted ? Verdict::accept : Verdict::reject;
        if (proven) return Verdict::loop;
        if (stopped) return std::nullopt;
        if (run.steps == max_steps) return Verdict::unknown;
    }
}

// Goes on to the end: halt, loop or the bound.
inline Verdict advance_to_end(const Machine& machine, Progress& progress, uint64_t max_steps) {
    return *advance(machine, progress, max_steps, [](const Transition*) { return false; });
}
