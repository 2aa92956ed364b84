// How a quiet run ends: it accepts, rejects, is proven to run forever, or is
// still undecided when the step bound is reached.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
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
    // loop only, when a closed set proved it rather than a repetition: the
    // set's text (see set_closed_set_prover). Then `run` is where the run
    // stood at the bound, loop.from_step its step and loop.period 0.
    std::string closed_set;
};

// Runs `input` to its outcome, taking at most `max_steps` steps. A loop is
// claimed only with a proof: a repetition (see loop_watch.h), reported from
// the first step from which the run repeats with that period when the run
// goes round an endless cycle (stretches.h) or the proof came within 2^26
// steps, else from the watch's own checkpoint; or, with a prover set and
// `ask_prover`, a closed set.
Outcome run_to_outcome(const Machine& machine, std::string_view input, uint64_t max_steps, bool ask_prover = true);

// The verdict alone, without looking for the earliest step of a loop.
Verdict run_to_verdict(const Machine& machine, std::string_view input, uint64_t max_steps);

// The run of `input` when the machine has no cycle of moves that read
// nothing, so that every run halts or reaches the bound: by the tables, with
// no loop watch to set up, which on short runs costs more than the run.
// Nothing when the machine may loop (or its tables are not built).
std::optional<Run> run_unwatched(const Machine& machine, std::string_view input, uint64_t max_steps);

// accept or reject of a run that halted, else unknown.
Verdict verdict_of(const Run& run);

// A run in progress and its watch: it can be continued (advance), or copied
// and each copy continued differently.
struct Progress {
    Run run;
    LoopWatch watch;
    std::string closed_set;  // after a loop verdict that a closed set proved: its text
    // Whether advance asks the closed-set prover (see below) when the run
    // reaches its bound undecided; else prove_by_closed_set can, later.
    bool ask_prover = true;
};

inline Progress start_progress(const Machine& machine, std::string_view input) {
    const Configuration start{machine.start_state, input, 0, 0};
    return {{start, false, false, 0}, watch_from(start, 0), {}, true};
}

// Continues `progress` until the run halts, is proven to loop or has taken
// `max_steps` steps in all, or, with `stop_after_read`, until a step has
// read a symbol: then returns no verdict and the run can go on from there.
// With `pause_at` below max_steps, it stops after that many steps at the
// latest, with the verdict unknown, and can go on from there: the verdict at
// the end does not depend on where it paused. After a loop verdict,
// loop_proof(progress.watch, progress.run.end, progress.run.steps) is the
// proof, unless progress.closed_set holds one.
//
// The run goes in pieces that end where the watch's schedule changes: at
// the end of a window of observed steps, and at the next checkpoint. With
// the machine's selection tables built it goes by them, and by strides.
// Where the run reaches the bound undecided, a closed-set prover, when one
// is set, is asked.
std::optional<Verdict> advance(const Machine& machine, Progress& progress, uint64_t max_steps, bool stop_after_read,
                               uint64_t pause_at = no_step_bound);

// Goes on to the end: halt, loop or the bound (or the pause).
inline Verdict advance_to_end(const Machine& machine, Progress& progress, uint64_t max_steps,
                              uint64_t pause_at = no_step_bound) {
    return *advance(machine, progress, max_steps, false, pause_at);
}

// Proves that a run goes on for ever by a closed set of configurations at
// its input position: one that holds `at`, where every configuration has a
// move, none of them reads, and each leads to one of the set. Returns the
// set's text once it has been checked, or nothing.
using ClosedSetProver = std::optional<std::string> (*)(const Machine& machine, const Configuration& at);

// Sets the prover that advance asks when a run reaches its bound undecided:
// programs with a solver linked set one before any run; without one (the
// page), loops are proven by repetition alone.
void set_closed_set_prover(ClosedSetProver prover);

// The steps without a read that a run at its bound has taken before the
// prover is asked.
constexpr uint64_t quiet_steps_before_closed_sets = 4096;

// For a run that stands at its bound undecided: asks the prover, when one
// is set and the run has taken quiet_steps_before_closed_sets steps or more
// since its last read (or its start); true, with progress.closed_set holding
// the set, when it proves that the run never halts.
bool prove_by_closed_set(const Machine& machine, Progress& progress);
