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
// A second checkpoint watches only the configurations where stretches begin
// (stretches.h: the steps at one input position with the same zero tests),
// after each step that changes a zero test (and after each read, which
// starts the count again). It moves to the 1st, 2nd, 4th, 8th, ... of them
// at one input position, and every later one is compared with it (Brent's
// method). Between two of them
// the zero tests stay as they were, so these alone tell whether a counter
// was zero. A loop whose period changes a zero test is then proven within a
// few periods' worth of stretches once the run is in it, however many steps
// the strides before it took; one whose period changes none is an endless
// stretch, proven where the run enters it (stretches.h).
//
// What the watch needs of a run is only its sequence of configurations with
// their step numbers: state, counters, and where the unread input begins
// (compared as `unread.data()`, so every configuration of one run must view
// one input buffer). A configuration reached by a step that reads a symbol
// need not be observed: no later one is at the checkpoint's position. A run
// that jumps over steps inside a window must tell the watch, before it
// observes the configuration after the jump, whether each counter was zero at
// some configuration it jumped over (note_skipped); a jump keeps the zero
// tests, but for its last configuration.
#pragma once

#include <algorithm>
#include <cstdint>

#include "machine/simulator.h"

// The configuration and step where a stretch of the run began (stretches.h);
// its input position is that of every configuration in it.
struct StretchStart {
    int32_t state = 0;
    Counter c1 = 0, c2 = 0;
    uint64_t step = 0;
};

// The checkpoint over the starts of stretches.
struct StretchWatch {
    Configuration checkpoint;
    uint64_t checkpoint_step = 0;
    uint64_t count = 0;      // stretches begun since the last read
    uint64_t next = 1;       // the count at which the checkpoint moves
    uint64_t read_step = 0;  // the last step that read, or 0
    bool zero1 = true;       // as LoopWatch's
    bool zero2 = true;
};

struct LoopWatch {
    Configuration checkpoint;
    uint64_t checkpoint_step = 0;
    uint64_t window_end = 1;       // the last step compared with the checkpoint
    uint64_t next_checkpoint = 1;  // the step whose configuration becomes the next checkpoint
    // Whether c1 (c2) was zero at some configuration from the checkpoint up
    // to the last one observed.
    bool zero1 = true;
    bool zero2 = true;
    // Set with a proof that starts at the earliest step from which the run
    // repeats, the checkpoint then being that step's configuration.
    bool earliest = false;
    StretchWatch stretches;
    // Where the run's present stretch began (stretches.h), kept by the runs
    // that have no table of endless cycles: by the lists, or by tables with
    // a class map per state.
    StretchStart stretch;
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

// Moves the checkpoint to `at`, the configuration of step `step`, and the
// window and the next checkpoint with it; the stretch stays.
inline void move_checkpoint(LoopWatch& watch, const Configuration& at, uint64_t step) {
    watch.checkpoint = at;
    watch.checkpoint_step = step;
    watch.window_end = step + std::max<uint64_t>(1, (step + 1) / 4);
    watch.next_checkpoint = 2 * step + 1;
    watch.zero1 = at.c1 == 0;
    watch.zero2 = at.c2 == 0;
}

// Moves the stretch checkpoint to `at`, the configuration of step `step`.
// Field by field: a record built whole and copied makes a wide load wait on
// narrow stores, which costs a plain run more than its step.
inline void move_stretch_checkpoint(StretchWatch& w, const Configuration& at, uint64_t step) {
    w.checkpoint.state = at.state;
    w.checkpoint.unread = at.unread;
    w.checkpoint.c1 = at.c1;
    w.checkpoint.c2 = at.c2;
    w.checkpoint_step = step;
    w.next *= 2;
    w.zero1 = at.c1 == 0;
    w.zero2 = at.c2 == 0;
}

// Notes that the run's present stretch begins at `at`, of step `step`.
inline void note_stretch(LoopWatch& watch, const Configuration& at, uint64_t step) {
    watch.stretch.state = at.state;
    watch.stretch.c1 = at.c1;
    watch.stretch.c2 = at.c2;
    watch.stretch.step = step;
}

// A watch whose checkpoints, and stretch, begin at `at`, the configuration of
// step `step`.
inline LoopWatch watch_from(const Configuration& at, uint64_t step) {
    LoopWatch watch;
    move_checkpoint(watch, at, step);
    watch.stretches.count = 1;
    move_stretch_checkpoint(watch.stretches, at, step);
    note_stretch(watch, at, step);
    return watch;
}

inline void note_skipped(LoopWatch& watch, bool c1_was_zero, bool c2_was_zero) {
    watch.zero1 |= c1_was_zero;
    watch.zero2 |= c2_was_zero;
}

// Whether counters c1 and c2, in a checkpoint's state at its position,
// repeat it: each equal or larger, and each that grew never zero since
// (zero1, zero2: whether it was).
inline bool counters_repeat(const Configuration& checkpoint, bool zero1, bool zero2, Counter c1, Counter c2) {
    return c1 >= checkpoint.c1 && c2 >= checkpoint.c2 && (c1 == checkpoint.c1 || !zero1) &&
           (c2 == checkpoint.c2 || !zero2);
}

// Observes `at`, the configuration of a step after the checkpoint's, up to
// window_end, and after every configuration observed before. True when it
// proves a loop; loop_proof gives the proof.
inline bool observe(LoopWatch& watch, const Configuration& at) {
    const Configuration& cp = watch.checkpoint;
    if (at.state == cp.state && at.unread.data() == cp.unread.data() &&
        counters_repeat(cp, watch.zero1, watch.zero2, at.c1, at.c2))
        return true;
    watch.zero1 |= at.c1 == 0;
    watch.zero2 |= at.c2 == 0;
    return false;
}

// After step `step`, which read: the next stretch to begin, at the new
// position, is the first since the read.
inline void stretch_after_read(LoopWatch& watch, uint64_t step) {
    watch.stretches.count = 0;
    watch.stretches.next = 1;
    watch.stretches.read_step = step;
}

// Observes `at`, the configuration of step `step`, where a stretch begins
// after a step that reads nothing, and after the configurations of every
// stretch before since the last read. True when it proves a loop: the
// watch's checkpoint is then the stretch checkpoint, and loop_proof gives
// the proof.
inline bool observe_stretch(LoopWatch& watch, const Configuration& at, uint64_t step) {
    StretchWatch& w = watch.stretches;
    if (++w.count == w.next) {
        move_stretch_checkpoint(w, at, step);
        return false;
    }
    const Configuration& cp = w.checkpoint;
    if (at.state == cp.state && at.unread.data() == cp.unread.data() &&
        counters_repeat(cp, w.zero1, w.zero2, at.c1, at.c2)) {
        watch.checkpoint = cp;
        watch.checkpoint_step = w.checkpoint_step;
        return true;
    }
    w.zero1 |= at.c1 == 0;
    w.zero2 |= at.c2 == 0;
    return false;
}

// The proof that `at`, at `step`, gave when observe returned true.
inline LoopProof loop_proof(const LoopWatch& watch, const Configuration& at, uint64_t step) {
    return {watch.checkpoint_step, step - watch.checkpoint_step, at.c1 - watch.checkpoint.c1,
            at.c2 - watch.checkpoint.c2};
}
