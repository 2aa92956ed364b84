// The state registry: state names to numbers, in order of first appearance.
// It lives while a description is read; the names it keeps in number order
// become the machine's state table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/arena.h"
#include "common/heap.h"

struct Registry {
    struct Slot {
        uint32_t hash;
        uint32_t number_plus_one;  // 0 for an empty slot
    };
    HeapBlock<Slot[]> slots;         // an open-addressing index, at most half full
    std::size_t slot_count = 0;      // a power of two, or 0 before the first name
    std::vector<const char*> names;  // by state number
    std::vector<uint32_t> lengths;   // by state number
};

// Number of the state named `name` (a token text, with the zero byte the
// scanner puts behind it); registers the name, copied into `arena`, when it
// is new.
int32_t get_state(Registry& registry, Arena& arena, std::string_view name);
