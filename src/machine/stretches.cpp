#include "machine/stretches.h"

#include <limits>

#include "machine/stepping.h"

namespace {

// One move of the stretch from `at`: false when none is selected, when it
// reads, when it changes a zero test or when a counter would pass 2^64 - 1.
bool move_within(const Machine& machine, Configuration& at) {
    const Transition* t = stepping::selected(machine, at);
    if (t == nullptr || t->symbol != 0) return false;
    constexpr Counter most = std::numeric_limits<Counter>::max();
    if ((t->action1 == '+' && at.c1 == most) || (t->action2 == '+' && at.c2 == most)) return false;
    const Counter c1 = at.c1, c2 = at.c2;
    stepping::take(at, t);
    return same_zero_tests(c1, c2, at.c1, at.c2);
}

}  // namespace

std::optional<EndlessStretch> endless_stretch(const Machine& machine, const StretchStart& start,
                                              const Configuration& now, uint32_t longest_cycle) {
    // The cycle's length, by Brent's method: the tortoise waits at each power
    // of two moves for the hare to come round to its state. The states follow
    // a fixed map, so the hare is on the cycle after as many moves as there
    // are states, and the tortoise meets it before it has made three times
    // as many.
    Configuration tortoise = now, hare = now;
    uint64_t power = 1, length = 0;
    const uint64_t most_moves = 3 * static_cast<uint64_t>(machine.num_states) + 3;
    for (uint64_t moves = 0;; ++moves) {
        if (moves == most_moves || !move_within(machine, hare)) return std::nullopt;
        ++length;
        if (hare.state == tortoise.state) break;
        if (length == power) {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
    }
    // A round that lowers a counter brings it to zero in the end.
    if (length > longest_cycle || hare.c1 < tortoise.c1 || hare.c2 < tortoise.c2) return std::nullopt;

    // The stretch's first step on the cycle: where a cursor and one a round
    // ahead of it are in the same state.
    Configuration trail{start.state, now.unread, start.c1, start.c2};
    Configuration lead = trail;
    for (uint64_t i = 0; i < length; ++i) move_within(machine, lead);
    uint64_t tail = 0;
    while (trail.state != lead.state) {
        move_within(machine, trail);
        move_within(machine, lead);
        ++tail;
    }
    return EndlessStretch{{start.step + tail, length, lead.c1 - trail.c1, lead.c2 - trail.c2}, lead};
}
