// Stretches of a run, and the endless ones among them.
//
// A stretch is a longest piece of a run at one input position with the same
// zero tests throughout. Within it each move depends on the state alone, so
// its states follow a fixed map: after at most as many moves as the machine
// has states they go round a cycle. When a round of that cycle lowers no
// counter, no counter that is not zero reaches zero on a round, and the
// zero ones stay zero: the stretch never ends. Then the run repeats, as a
// loop proof requires, from the first step of the stretch that is on the
// cycle, every round; and from no earlier step, since a run that repeats
// from a step keeps its zero tests from there on.
//
// The tables of one shared class map know these cycles (strides.h) and
// prove such a loop at its first step; runs by the lists, or by tables with
// a class map per state, note where each stretch begins and ask here, which
// gives the same proof.
#pragma once

#include <cstdint>
#include <optional>

#include "machine/loop_watch.h"
#include "machine/simulator.h"

// The loop of an endless stretch, and the configuration of its first
// return (step proof.from_step + proof.period).
struct EndlessStretch {
    LoopProof proof;
    Configuration first_return;
};

// Whether a step from counters (c1, c2) to (d1, d2) keeps the zero tests.
inline bool same_zero_tests(Counter c1, Counter c2, Counter d1, Counter d2) {
    return (c1 == 0) == (d1 == 0) && (c2 == 0) == (d2 == 0);
}

// The run began its present stretch at `start` and stands at `now`, still
// in it. When the stretch never ends and its cycle has at most
// `longest_cycle` moves: the loop from the stretch's first step on the
// cycle. Takes at most some three moves per state of the machine.
std::optional<EndlessStretch> endless_stretch(const Machine& machine, const StretchStart& start,
                                              const Configuration& now, uint32_t longest_cycle);
