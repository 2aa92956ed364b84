// Strides: many rounds of a counter loop taken at once, in quiet runs.
//
// Fix a byte class and a zero test. The moves that read nothing and, on a
// counter that the test finds zero, change nothing, link each state to at
// most one next state. On a cycle of those links every round returns to its
// state with the same byte, the same zero tests (while the counters that are
// not zero stay above zero) and so the same moves. From the counters, the
// cycle's change per round and the lowest point it dips to within a round,
// the number of rounds that keep every counter above zero follows exactly.
// A cycle whose rounds lower no counter goes on for ever once a round can
// start with every counter that is not zero staying above zero: its moves
// are marked, so that a run proves the loop as it comes to one (see
// stretches.h), and taken a step at a time otherwise.
#pragma once

#include <cstdint>

#include "machine/selection.h"

// How many whole rounds of `stride` can be taken from counters c1 and c2
// with at most `steps_left` steps: every counter that is not zero stays
// above zero wherever a move is selected, and none passes 2^64 - 1.
uint64_t rounds_allowed(const Stride& stride, uint64_t c1, uint64_t c2, uint64_t steps_left);

// The longest cycle taken in strides, or known to go on for ever.
constexpr uint32_t longest_stride = 1024;

// How many of `rounds` rounds of `stride`, started in `row` with byte class
// `byte_class` and zero tests `zero_tests` from counters c1 and c2, can be
// taken without passing over a configuration that a loop watch would take
// for a repeat of its checkpoint (in `checkpoint_row`, at the same input
// position, with counters checkpoint1 and checkpoint2; `exact1`: c1 must
// equal checkpoint1, having been zero since, else be at least as large;
// `exact2` the same for c2).
uint64_t rounds_before_repeat(const Selection& selection, const Stride& stride, uint32_t row, uint32_t byte_class,
                              uint32_t zero_tests, uint64_t c1, uint64_t c2, uint32_t checkpoint_row,
                              uint64_t checkpoint1, uint64_t checkpoint2, bool exact1, bool exact2, uint64_t rounds);

// For every move of `selection` that starts a round of a cycle of at most
// longest_stride moves, its stride: selection.stride_of[move] is 1 + its
// position in selection.stride_list. A cycle whose rounds lower no counter is
// marked move_endless; with `finite`, the others move_strides, and else
// none.
void build_strides(Selection& selection, bool finite);
