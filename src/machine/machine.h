// A loaded machine: everything that loading a description builds, owned by
// one value. Any number can be alive at once; nothing is shared between them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/arena.h"
#include "common/records.h"
#include "common/transition.h"
#include "machine/selection.h"
#include "machine/symbol_index.h"

struct Machine {
    int32_t num_states = 0;
    int32_t start_state = -1;
    std::vector<const char*> state_table;       // state number -> name, "#" included
    std::vector<uint32_t> name_lengths;         // state number -> length of its name
    std::vector<Transition*> transition_table;  // state number -> its records in file order
    SymbolIndex symbol_index;
    // For each comment line, how many transition lines came before it: with
    // the records numbered in file order, that gives each record its line.
    std::vector<uint32_t> comments_after;
    Selection selection;  // built on demand, for quiet runs (selection.h)
    // A number that no other machine loaded by this process has (copies and
    // moves keep it), for what is remembered of a machine's runs; 0 for one
    // built otherwise.
    uint64_t serial = 0;
    Records records;
    Arena arena;  // the state names
};

inline std::string_view state_name(const Machine& machine, int32_t state) {
    const auto s = static_cast<std::size_t>(state);
    return {machine.state_table[s], machine.name_lengths[s]};
}

// The line of the description that holds `record`, counting from 1.
int32_t description_line(const Machine& machine, const Transition* record);
