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
// from which the run repeats with that period when the proof came within
// 2^26 steps, else from the watch's own checkpoint.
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
// `max_steps` steps in all, or, with `stop_after_read`, until a step has
// read a symbol: then returns no verdict and the run can go on from there.
// After a loop verdict, loop_proof(progress.watch, progress.run.end,
// progress.run.steps) is the proof.
//
// The run goes in stretches that end where the watch's schedule changes: at
// the end of a window of observed steps, and at the next checkpoint. With
// the machine's selection tables built it goes by them, and by strides.
std::optional<Verdict> advance(const Machine& machine, Progress& progress, uint64_t max_steps, bool stop_after_read);

// Goes on to the end: halt, loop or the bound.
inline Verdict advance_to_end(const Machine& machine, Progress& progress, uint64_t max_steps) {
    return *advance(machine, progress, max_steps, false);
}
