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
// The checkpoint moves to the configurations of steps 1, 3, 7, 15, ...: a run
// that repeats from step k every p steps is proven by step 4 * max(k + 1, p).
//
// What the watch needs of a run is only its sequence of configurations with
// their step numbers: state, counters, and where the unread input begins
// (compared as `unread.data()`, so every configuration of one run must view
// one input buffer). A run that jumps over steps must tell the watch, before
// it observes the configuration after the jump, whether each counter was zero
// at some configuration it jumped over (note_skipped).
#pragma once

#include <cstdint>

#include "machine/simulator.h"

struct LoopWatch {
    Configuration checkpoint;
    uint64_t checkpoint_step = 0;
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
    return {at, step, 2 * step + 1, at.c1 == 0, at.c2 == 0};
}

inline void note_skipped(LoopWatch& watch, bool c1_was_zero, bool c2_was_zero) {
    watch.zero1 |= c1_was_zero;
    watch.zero2 |= c2_was_zero;
}

// Observes `at`, the configuration of `step`, which comes after every
// configuration observed before. True when it proves a loop against the
// checkpoint; the watch is then left as it was, for loop_proof.
inline bool observe(LoopWatch& watch, const Configuration& at, uint64_t step) {
    const Configuration& cp = watch.checkpoint;
    if (at.state == cp.state && at.unread.data() == cp.unread.data() && at.c1 >= cp.c1 && at.c2 >= cp.c2 &&
        (at.c1 == cp.c1 || !watch.zero1) && (at.c2 == cp.c2 || !watch.zero2))
        return true;
    if (step >= watch.next_checkpoint) {
        watch = watch_from(at, step);
    } else {
        watch.zero1 |= at.c1 == 0;
        watch.zero2 |= at.c2 == 0;
    }
    return false;
}

// The proof that `at`, at `step`, gave when observe returned true.
inline LoopProof loop_proof(const LoopWatch& watch, const Configuration& at, uint64_t step) {
    return {watch.checkpoint_step, step - watch.checkpoint_step, at.c1 - watch.checkpoint.c1,
            at.c2 - watch.checkpoint.c2};
}
