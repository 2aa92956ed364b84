// Quiet runs through the selection tables (selection.h): no list walk, and
// per step one or two dependent loads.
#include <cstring>
#include <memory>

#include "machine/selection.h"
#include "machine/simulator.h"

namespace {

template <bool shared_map, bool strides>
Run run_selected(const Machine& machine, std::string_view input, uint64_t max_steps) {
    const Selection& sel = machine.selection;
    const unsigned char* const maps = sel.class_maps.data();
    const Move* const moves = sel.moves.data();
    // The input with two zeros behind it, so that a step needs no bounds
    // test: a zero is in class 0 of every state, as the end of the input is.
    unsigned char local[256];
    std::unique_ptr<unsigned char[]> heap;
    unsigned char* text = local;
    if (input.size() + 2 > sizeof local) text = (heap = std::make_unique<unsigned char[]>(input.size() + 2)).get();
    std::memcpy(text, input.data(), input.size());
    text[input.size()] = text[input.size() + 1] = 0;
    const unsigned char* p = text;

    const auto start = static_cast<std::size_t>(machine.start_state);
    uint32_t row = sel.state_row[start];
    const unsigned char* map = maps + static_cast<std::size_t>(sel.state_map[start]) * 256;
    Counter c1 = 0, c2 = 0;
    uint64_t steps = 0;
    Run run{};
    uint32_t byte_class = map[*p];
    uint32_t zero_tests = 3;  // both counters are zero
    for (;;) {
        const uint32_t at = (row + byte_class) * 4 + zero_tests;
        const Move move = moves[at];
        // In one shared map the class of the byte after this one is loaded
        // before the move is known, so the next move waits on this one alone.
        const uint32_t class_after = shared_map ? map[p[1]] : 0;
        if ((move.bits & move_taken) == 0) {
            run.halted = true;
            run.accepted = p == text + input.size() && c1 == 0 && c2 == 0;
            break;
        }
        if (steps == max_steps) break;
        if (strides && (move.bits & move_strides) != 0) [[unlikely]] {
            // At the start of a round of a counter loop: take every round
            // that the counters and the step bound allow at once.
            const Stride& stride = sel.stride_list[sel.stride_of[at] - 1];
            const uint64_t rounds = rounds_allowed(stride, c1, c2, max_steps - steps);
            if (rounds > 0) {
                c1 += rounds * static_cast<Counter>(static_cast<int64_t>(stride.change1));
                c2 += rounds * static_cast<Counter>(static_cast<int64_t>(stride.change2));
                steps += rounds * stride.length;
                zero_tests = (c1 == 0) * 2 + (c2 == 0);
                continue;
            }
        }
        // No test for a counter passing 2^64 - 1: a step moves a counter by
        // one at most and a round of a stride by its length at most, so a
        // counter never exceeds the step count, and that stops at the bound.
        zero_tests = next_zero_tests(move, c1 == 1, c2 == 1);
        c1 += static_cast<Counter>(counter_change(move.bits, 0));
        c2 += static_cast<Counter>(counter_change(move.bits, 1));
        const bool reads = (move.bits & move_reads) != 0;
        p += reads;
        row = next_row(move);
        if constexpr (shared_map) {
            byte_class = reads ? class_after : byte_class;
        } else {
            map = maps + static_cast<std::size_t>(move.bits >> 8) * 256;
            byte_class = map[*p];
        }
        ++steps;
    }
    run.end = {state_of_row(sel, row), input.substr(static_cast<std::size_t>(p - text)), c1, c2};
    run.steps = steps;
    return run;
}

}  // namespace

Run run_quietly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    const Selection& sel = machine.selection;
    if (!sel.built) return run_plainly(machine, input, max_steps);
    if (!sel.shared_map) return run_selected<false, false>(machine, input, max_steps);
    return sel.strides ? run_selected<true, true>(machine, input, max_steps)
                       : run_selected<true, false>(machine, input, max_steps);
}
