#include "machine/strides.h"

#include <algorithm>
#include <vector>

#include "machine/selection.h"

namespace {

// The move that starts in `row`'s state for class `k` and zero test `zero`,
// when it links the state to a next one (see strides.h).
bool links(const Selection& sel, uint32_t row, uint32_t k, uint32_t zero, Move& move) {
    move = sel.moves[(row + k) * 4 + zero];
    if ((move.flags & move_taken) == 0 || (move.flags & move_reads) != 0) return false;
    if ((zero & 2) != 0 && move.change1 != 0) return false;
    return (zero & 1) == 0 || move.change2 == 0;
}

// Lowers `rounds` to what one counter allows (see rounds_allowed).
void limit(uint64_t& rounds, uint64_t c, int32_t change, int32_t low, int32_t high) {
    constexpr uint64_t most = ~uint64_t{0};
    if (c == 0) return;  // a zero counter: its links change nothing
    const uint64_t need = 1 + static_cast<uint64_t>(-static_cast<int64_t>(low));  // c + low >= 1
    const auto rise = static_cast<uint64_t>(high);
    if (c < need || c > most - rise) {
        rounds = 0;
    } else if (change < 0) {
        // The lowest point is in the last round: c + (R - 1) change + low >= 1.
        rounds = std::min(rounds, (c - need) / static_cast<uint64_t>(-static_cast<int64_t>(change)) + 1);
    } else if (change > 0) {
        // The highest point is in the last round: c + (R - 1) change + high <= most.
        rounds = std::min(rounds, (most - rise - c) / static_cast<uint64_t>(change) + 1);
    }
}

// The rounds r, as [low, high], in which base + r * change meets the
// checkpoint's value: equals it when `exact`, else is at least it. Every
// value met lies between 0 and 2^64 - 1 (rounds_allowed sees to it).
struct Span {
    uint64_t low, high;
    bool empty;
};

Span meeting_rounds(uint64_t base, int32_t change, uint64_t target, bool exact, uint64_t last) {
    const Span none{1, 0, true}, all{0, last, false};
    if (change == 0) return (exact ? base == target : base >= target) ? all : none;
    const auto step = static_cast<uint64_t>(change > 0 ? change : -static_cast<int64_t>(change));
    if (change > 0) {
        if (base >= target) return exact && base != target ? none : exact ? Span{0, 0, false} : all;
        const uint64_t gap = target - base;
        if (exact) return gap % step == 0 ? Span{gap / step, gap / step, false} : none;
        return {gap / step + (gap % step != 0), last, false};
    }
    if (base < target) return none;
    const uint64_t gap = base - target;
    if (exact) return gap % step == 0 ? Span{gap / step, gap / step, false} : none;
    return {0, gap / step, false};
}

}  // namespace

uint64_t rounds_before_repeat(const Selection& sel, const Stride& stride, uint32_t row, uint32_t byte_class,
                              uint32_t zero_tests, uint64_t c1, uint64_t c2, uint32_t checkpoint_row,
                              uint64_t checkpoint1, uint64_t checkpoint2, bool exact1, bool exact2, uint64_t rounds) {
    // Position i of round r is the configuration r * length + i moves on;
    // the present one (r = 0, i = 0) has been observed already.
    uint64_t allowed = rounds;
    int64_t change1 = 0, change2 = 0;  // the changes before position i
    for (uint32_t i = 0; i < stride.length; ++i) {
        if (row == checkpoint_row) {
            const Span a =
                meeting_rounds(c1 + static_cast<uint64_t>(change1), stride.change1, checkpoint1, exact1, rounds - 1);
            const Span b =
                meeting_rounds(c2 + static_cast<uint64_t>(change2), stride.change2, checkpoint2, exact2, rounds - 1);
            const uint64_t low = std::max({a.low, b.low, uint64_t{i == 0 ? 1u : 0u}});
            if (!a.empty && !b.empty && low <= std::min(a.high, b.high) && low < allowed) allowed = low;
        }
        const Move move = sel.moves[(row + byte_class) * 4 + zero_tests];
        change1 += move.change1;
        change2 += move.change2;
        row = next_row(move);
    }
    return allowed;
}

uint64_t rounds_allowed(const Stride& stride, uint64_t c1, uint64_t c2, uint64_t steps_left) {
    uint64_t rounds = steps_left / stride.length;
    limit(rounds, c1, stride.change1, stride.low1, stride.high1);
    limit(rounds, c2, stride.change2, stride.low2, stride.high2);
    return rounds;
}

void build_strides(Selection& sel, bool finite) {
    const auto states = static_cast<uint32_t>(sel.state_row.size());
    const uint32_t classes = states == 0 ? 0 : static_cast<uint32_t>(sel.moves.size() / 4 / states);
    sel.stride_of.assign(sel.moves.size(), 0);
    sel.stride_list.clear();
    std::vector<uint32_t> walk_of(states);  // the walk that reached a state, 0 for none yet
    std::vector<uint32_t> cycle;            // states on the cycle found, in order
    uint32_t walk = 0;
    for (uint32_t k = 0; k < classes; ++k) {
        for (uint32_t zero = 0; zero < 4; ++zero) {
            std::fill(walk_of.begin(), walk_of.end(), 0);
            for (uint32_t first = 0; first < states; ++first) {
                if (walk_of[first] != 0) continue;
                // Follow the links until a state seen before: when this walk
                // saw it, the walk has closed a cycle through it.
                ++walk;
                uint32_t s = first;
                Move move;
                while (walk_of[s] == 0) {
                    walk_of[s] = walk;
                    if (!links(sel, sel.state_row[s], k, zero, move)) break;
                    s = static_cast<uint32_t>(state_of_row(sel, next_row(move)));
                }
                if (walk_of[s] != walk || !links(sel, sel.state_row[s], k, zero, move)) continue;
                cycle.clear();
                for (uint32_t t = s;;) {
                    cycle.push_back(t);
                    links(sel, sel.state_row[t], k, zero, move);
                    t = static_cast<uint32_t>(state_of_row(sel, next_row(move)));
                    if (t == s || cycle.size() > longest_stride) break;
                }
                if (cycle.size() > longest_stride) continue;
                // Each state of the cycle starts a round of its own.
                const auto length = static_cast<uint32_t>(cycle.size());
                for (uint32_t j = 0; j < length; ++j) {
                    Stride stride{length, 0, 0, 0, 0, 0, 0};
                    for (uint32_t i = 0; i < length; ++i) {
                        stride.low1 = std::min(stride.low1, stride.change1);
                        stride.low2 = std::min(stride.low2, stride.change2);
                        links(sel, sel.state_row[cycle[(j + i) % length]], k, zero, move);
                        stride.change1 += move.change1;
                        stride.change2 += move.change2;
                        stride.high1 = std::max(stride.high1, stride.change1);
                        stride.high2 = std::max(stride.high2, stride.change2);
                    }
                    // A round that lowers no counter goes round for ever.
                    const bool endless = stride.change1 >= 0 && stride.change2 >= 0;
                    if (!endless && !finite) break;
                    sel.stride_list.push_back(stride);
                    const uint32_t at = (sel.state_row[cycle[j]] + k) * 4 + zero;
                    sel.stride_of[at] = static_cast<uint32_t>(sel.stride_list.size());
                    sel.moves[at].flags |= endless ? move_endless : move_strides;
                }
            }
        }
    }
}
