// Proving in constant memory that a run never halts.
//
// The watch keeps one earlier configuration, the checkpoint. A later
// configuration of the run proves a loop when it is in the same state at the
// same input position with each counter equal or larger, and every counter
// that grew was never zero from the checkpoint up to the step before. No
// symbol was read in between, so every step of that stretch saw the same
// current character; a counter that kept its value has it again, and one that
// grew is still non-zero, so each step of the next stretch sees the same zero
// tests, takes the same transition and ends it with the counters grown by the
// same amounts, forever.
//
// The checkpoint moves to the configurations of steps 1, 3, 7, 15, ..., and
// the configurations of the first quarter of the steps after each checkpoint
// (at least one) are compared with it; the run takes the others unwatched,
// so that looking for loops costs little on runs that halt. A run that
// repeats from step k every p steps is proven by step 2 * max(k + 1, 4 * p)
// + p.
//
// What the watch needs of a run is only its sequence of configurations with
// their step numbers: state, counters, and where the unread input begins
// (compared as `unread.data()`, so every configuration of one run must view
// one input buffer). A configuration reached by a step that reads a symbol
// need not be observed: no later one is at the checkpoint's position. A run
// that jumps over steps inside a window must tell the watch, before it
// observes the configuration after the jump, whether each counter was zero at
// some configuration it jumped over (note_skipped).
#pragma once

#include <algorithm>
#include <cstdint>

#include "machine/simulator.h"

struct LoopWatch {
    Configuration checkpoint;
    uint64_t checkpoint_step = 0;
    uint64_t window_end = 1;       // the last step compared with the checkpoint
    uint64_t next_checkpoint = 1;  // the step whose configuration becomes the next checkpoint
    // Whether c1 (c2) was zero at some configuration from the checkpoint up
    // to the last one observed.
    bool zero1 = true;
    bool zero2 = true;
};

// A proven loop: from `from_step` on, every `period` steps the run is back in
// the same state at the same input position, with the counters grown by
// `growth1` and `growth2`.
struct LoopProof {
    uint64_t from_step;
    uint64_t period;
    Counter growth1;
    Counter growth2;
};

// A watch whose checkpoint is `at`, the configuration of step `step`.
inline LoopWatch watch_from(const Configuration& at, uint64_t step) {
    return {at, step, step + std::max<uint64_t>(1, (step + 1) / 4), 2 * step + 1, at.c1 == 0, at.c2 == 0};
}

inline void note_skipped(LoopWatch& watch, bool c1_was_zero, bool c2_was_zero) {
    watch.zero1 |= c1_was_zero;
    watch.zero2 |= c2_was_zero;
}

// Observes `at`, the configuration of a step after the checkpoint's, up to
// window_end, and after every configuration observed before. True when it
// proves a loop; loop_proof gives the proof.
inline bool observe(LoopWatch& watch, const Configuration& at) {
    const Configuration& cp = watch.checkpoint;
    if (at.state == cp.state && at.unread.data() == cp.unread.data() && at.c1 >= cp.c1 && at.c2 >= cp.c2 &&
        (at.c1 == cp.c1 || !watch.zero1) && (at.c2 == cp.c2 || !watch.zero2))
        return true;
    watch.zero1 |= at.c1 == 0;
    watch.zero2 |= at.c2 == 0;
    return false;
}

// The proof that `at`, at `step`, gave when observe returned true.
inline LoopProof loop_proof(const LoopWatch& watch, const Configuration& at, uint64_t step) {
    return {watch.checkpoint_step, step - watch.checkpoint_step, at.c1 - watch.checkpoint.c1,
            at.c2 - watch.checkpoint.c2};
}
