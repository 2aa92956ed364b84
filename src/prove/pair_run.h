// Both machines run on one string as it is written, a symbol at a time, by
// the quiet runs of ctrsim-check (selection tables, strides, the loop watch
// and the step bound): a pair can be copied and each copy continued with
// other symbols, so that strings sharing a prefix share its runs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "machine/machine.h"
#include "machine/outcome.h"

// One machine's run after the symbols fed so far, stopped right after the
// last one was read.
struct SideRun {
    Progress progress;
    // Set when the run halted, looped or reached the bound before it could
    // read the last symbol fed: the verdict of every string that goes on
    // from there (a halt with input left rejects).
    std::optional<Verdict> decided;
};

struct PairRun {
    std::array<SideRun, 2> sides;  // the reference's, the description's
    std::size_t length = 0;        // symbols fed
};

// What the runs of a search share: the machines, the bound, and the one
// buffer that every run views. The watch tells input positions apart by
// their address, and a run only ever reads the byte at its own position,
// so runs of different strings may share the buffer as long as each writes
// its symbol at its position before reading it.
struct PairRunner {
    std::array<const Machine*, 2> machines;
    uint64_t max_steps;
    std::string buffer;  // never resized once runs view it
    // The work done so far: for each run continued (a symbol fed to an
    // undecided run, or a run ended), run_work and the steps it took. It
    // depends on the machines and strings alone, so a search bounded by it
    // finds the same on every computer.
    uint64_t work = 0;
};

// The work of continuing a run, besides its steps: it costs about as much
// as that many steps taken one at a time.
constexpr uint64_t run_work = 32;

PairRunner pair_runner(const Machine& reference, const Machine& description, uint64_t max_steps, std::size_t longest);

// Both runs at the start, nothing fed.
PairRun start_pair(PairRunner& runner);

// Feeds one more symbol; the pair must be shorter than the buffer.
void feed(PairRunner& runner, PairRun& pair, char symbol);

inline bool both_decided(const PairRun& pair) { return pair.sides[0].decided && pair.sides[1].decided; }

// Each machine's verdict on the string fed so far, ended there.
std::array<Verdict, 2> verdicts_at_end(PairRunner& runner, const PairRun& pair);

// A real difference: both machines decide, with different outcomes. A run
// that reaches the step bound is not taken for one.
inline bool decided_apart(const std::array<Verdict, 2>& v) {
    return v[0] != Verdict::unknown && v[1] != Verdict::unknown && v[0] != v[1];
}
