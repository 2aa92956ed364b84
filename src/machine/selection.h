// Selection without a walk, for runs that print no trace.
//
// A step's choice depends only on the state, the next byte and whether each
// counter is zero. Per state the bytes fall into classes: one per symbol
// that the state's transitions read, and one for every other byte (the end
// of the input among them). A state's rows, one per class, hold four moves,
// one per zero test, each the transition that find_transition selects there,
// reduced to what a step needs: its counter changes, whether it reads, and
// where the target's own rows and byte classes are.
//
// When the rows fit a budget, all states share one class map: a class for
// each symbol of the machine, and one for the rest. Then a byte's class does not
// depend on the state, and a step costs one dependent load, the move.
// Otherwise each state has its own classes, shared between states that read
// the same symbols, and a step costs two: the class and the move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct Machine;

struct Move {
    // The target state's first row (24 bits), and above it the zero tests
    // of the configuration after the move (bit 1 c1 is zero, bit 0 c2 is),
    // two bits for each of: c1 was one (bit 1 of the index), c2 was one
    // (bit 0). They follow from the move's own zero tests and changes, so
    // the next move's place is known right after this one is loaded.
    uint32_t next;
    int8_t change1;  // the change of c1: -1, 0 or 1
    int8_t change2;
    uint8_t flags;  // move_taken, move_reads, move_strides, move_endless
    uint8_t unused;
};

// A cycle of moves that read nothing, taken many rounds at once (strides.h).
struct Stride {
    uint32_t length;           // moves in one round
    int32_t change1, change2;  // the change of c1 and c2 over a round
    int32_t low1, low2;        // the lowest change of each within a round, before a move (at most 0)
    int32_t high1, high2;      // the highest, after a move (at least 0)
};

struct Selection {
    bool built = false;
    bool strides = false;                   // quiet runs take counter loops in strides (strides.h)
    bool shared_map = false;                // one class map for every state; then endless cycles are marked
    bool may_loop = true;                   // a cycle of moves reads nothing (silent_cycles.h)
    std::vector<unsigned char> class_maps;  // 256 bytes per map: byte -> class
    std::vector<uint32_t> state_row;        // state -> its first row (increasing)
    std::vector<uint32_t> state_map;        // state -> its class map
    std::vector<uint32_t> row_map;          // row -> the class map of its state, when there are several
    std::vector<Move> moves;                // 4 per row, by (c1 is zero, c2 is zero)
    std::vector<uint32_t> stride_of;        // per move: 1 + its stride in stride_list, or 0 (strides.h)
    std::vector<Stride> stride_list;
};

// The most moves (8 bytes each) for one shared class map.
constexpr std::size_t shared_move_budget = std::size_t{1} << 23;

// The most rows: a row number fills 24 bits of Move::next.
constexpr uint32_t max_rows = 1u << 24;

inline uint32_t next_row(const Move& move) { return move.next & (max_rows - 1); }

// The zero tests after `move`, from whether each counter was one before it.
inline uint32_t next_zero_tests(const Move& move, bool c1_one, bool c2_one) {
    return move.next >> (24 + 2 * (c1_one * 2 + c2_one)) & 3;
}

constexpr uint32_t move_taken = 1;
constexpr uint32_t move_reads = 2;
constexpr uint32_t move_strides = 64;   // starts a round of a stride (strides.h)
constexpr uint32_t move_endless = 128;  // starts a round of a cycle that lowers no counter (strides.h)

// Builds the selection of every state of `machine` (machine.selection), for
// the quiet runs that follow. Without it they walk the transition lists.
// One map is shared when the moves it needs are at most `shared_budget`;
// with `strides`, and one shared map, quiet runs take strides.
void build_selection(Machine& machine, bool strides = true, std::size_t shared_budget = shared_move_budget);

// The most moves of the tables that ctrsim builds for its traces when it
// loads a machine: 256 KiB, built in about half a millisecond. Larger
// ones would cost a load more than the trace gains (a chain of 10^6 states
// needs 8 million moves: half as much time again and 57 MB more).
constexpr std::size_t trace_selection_moves = std::size_t{1} << 15;

// Builds the selection without strides when it needs at most `max_moves`
// moves with one shared class map; returns whether it did.
bool build_small_selection(Machine& machine, std::size_t max_moves);

// The state whose rows start at or before `row`, the last such.
int32_t state_of_row(const Selection& selection, uint32_t row);
