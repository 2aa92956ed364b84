// Quiet runs through the selection tables: per step two dependent loads, the
// class of the next byte and the move, and no list walk.
#include "machine/selection.h"
#include "machine/simulator.h"

namespace {

constexpr Counter most = ~Counter{0};

Run run_selected(const Machine& machine, std::string_view input, uint64_t max_steps) {
    const Selection& sel = machine.selection;
    const unsigned char* const maps = sel.class_maps.data();
    const Move* const moves = sel.moves.data();
    const auto* p = reinterpret_cast<const unsigned char*>(input.data());
    const unsigned char* const end = p + input.size();
    const auto start = static_cast<std::size_t>(machine.start_state);
    uint32_t row = sel.state_row[start];
    const unsigned char* map = maps + static_cast<std::size_t>(sel.state_map[start]) * 256;
    Counter c1 = 0, c2 = 0;
    uint64_t steps = 0;
    Run run{};
    for (;;) {
        const unsigned char byte = p < end ? *p : 0;
        const Move move = moves[(row + map[byte]) * 4 + (c1 == 0) * 2 + (c2 == 0)];
        if ((move.bits & move_taken) == 0) {
            run.halted = true;
            run.accepted = p == end && c1 == 0 && c2 == 0;
            break;
        }
        if (steps == max_steps) break;
        const int d1 = counter_change(move.bits, 0), d2 = counter_change(move.bits, 1);
        if ((d1 > 0 && c1 == most) || (d2 > 0 && c2 == most)) [[unlikely]] {
            run.overflow = true;
            break;
        }
        c1 += static_cast<Counter>(static_cast<int64_t>(d1));
        c2 += static_cast<Counter>(static_cast<int64_t>(d2));
        p += (move.bits & move_reads) != 0;
        row = move.next_row;
        map = maps + static_cast<std::size_t>(move.bits >> 8) * 256;
        ++steps;
    }
    run.end = {state_of_row(sel, row),
               input.substr(static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(input.data()))), c1,
               c2};
    run.steps = steps;
    return run;
}

}  // namespace

Run run_quietly(const Machine& machine, std::string_view input, uint64_t max_steps) {
    return machine.selection.built ? run_selected(machine, input, max_steps) : run_plainly(machine, input, max_steps);
}
