// The product of two machines reading the same string, by locations.
//
// A product configuration holds each machine's state and counters and the
// current character, which is chosen before either machine moves, since a
// move that reads it wins over one that reads nothing. Each product step is
// one move of one machine: the reference takes its moves that read nothing
// first, then the description; when neither has one, both read the current
// character together and the next one is chosen, any symbol or the end. A
// machine that finds nothing to do before the end halts with input left: it
// rejects whatever it does later, and stays `halted` with its counters as
// they were. At the end, when neither moves, both have halted; and when both
// have halted with input left, both reject and the product stops there too.
//
// A location is the pair of states, the current character and which of the
// four counters are zero. Every choice a machine makes depends only on
// these, so each location has one step, a fixed change of each counter, and
// its successors differ only in which counters are zero afterwards and, after
// reading, in the next character.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"

// The counters, in this order: the reference's c1, c2, the description's d1, d2.
constexpr int counters = 4;
using Point = std::array<int64_t, counters>;

constexpr int32_t halted = -1;  // a machine that halted with input left

struct Location {
    std::array<int32_t, 2> state;  // reference, description; or `halted`
    uint32_t at;                   // index in the alphabet; its size for the end of the string
    uint8_t zeros;                 // bit i: counter i is zero
    auto operator<=>(const Location&) const = default;
};

struct Product {
    std::array<const Machine*, 2> machines;
    std::string alphabet;  // distinct bytes, none 0
};

inline bool at_end(const Product& product, const Location& location) { return location.at == product.alphabet.size(); }
inline bool is_zero(const Location& location, int counter) { return (location.zeros >> counter & 1) != 0; }

// The change an action makes to a counter, given whether it is zero: '-'
// leaves a zero counter at zero.
int8_t counter_change(char action, bool zero);

// The zero pattern of a point.
uint8_t zeros_of(const Point& point);

// What one machine does in a location: the record that find_transition
// selects there, or nullptr.
const Transition* selected(const Product& product, const Location& location, int machine);

enum class StepKind : uint8_t { moves_reading_nothing, reads, halts };

struct Step {
    StepKind kind;
    int machine;                               // moves_reading_nothing: which one moves
    std::array<const Transition*, 2> records;  // the record each machine takes, or nullptr
};

Step step_of(const Product& product, const Location& location);

struct Successor {
    Location to;
    std::array<int8_t, counters> change;  // counter i becomes x_i + change[i]
};

// Every location the step of `location` can lead to, with the change of the
// counters; none when both machines have halted.
std::vector<Successor> successors(const Product& product, const Location& location);

// Where every run starts, one location for each first character.
std::vector<Location> initial_locations(const Product& product);

// At a location where both machines have halted: whether machine k accepts.
bool accepts(const Location& location, int machine);

// Outcomes differ at a halt.
inline bool outcomes_differ(const Location& location) { return accepts(location, 0) != accepts(location, 1); }
