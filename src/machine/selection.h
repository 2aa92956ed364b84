// Selection without a walk, for runs that print no trace.
//
// A step's choice depends only on the state, the next byte and whether each
// counter is zero. Per state the bytes fall into classes: one per symbol
// that the state's transitions read, and one for every other byte (the end
// of the input among them). A state's rows, one per class, hold four moves,
// one per zero test, each the transition that find_transition selects there,
// reduced to what a step needs: its counter changes, whether it reads, and
// where the target's own rows and byte classes are. So a step costs two
// dependent loads. States that read the same symbols share one class map.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct Machine;

struct Move {
    uint32_t next_row;  // the target state's first row
    // The target's class map (24 bits) above: bit 0 a transition is taken,
    // bit 1 it reads a byte, bits 2-3 and 4-5 the change of c1 and c2
    // (0 none, 1 plus one, 2 minus one).
    uint32_t bits;
};

struct Selection {
    bool built = false;
    std::vector<unsigned char> class_maps;  // 256 bytes per map: byte -> class
    std::vector<uint32_t> state_row;        // state -> its first row (increasing)
    std::vector<uint32_t> state_map;        // state -> its class map
    std::vector<Move> moves;                // 4 per row, by (c1 is zero, c2 is zero)
};

constexpr uint32_t move_taken = 1;
constexpr uint32_t move_reads = 2;

inline int counter_change(uint32_t bits, int counter) {
    const uint32_t code = bits >> (2 + 2 * counter) & 3;
    return code == 1 ? 1 : code == 2 ? -1 : 0;
}

// Builds the selection of every state of `machine` (machine.selection), for
// the quiet runs that follow. Without it they walk the transition lists.
void build_selection(Machine& machine);

// The state whose rows start at or before `row`, the last such.
int32_t state_of_row(const Selection& selection, uint32_t row);
