// Memory for small blocks that live as long as their owner (state names):
// carved from large chunks, with no per-block overhead, freed as one unit.
#pragma once

#include <cstddef>
#include <vector>

#include "common/heap.h"

struct Arena {
    std::vector<HeapBlock<char[]>> chunks;
    char* next = nullptr;  // free space of the current chunk
    std::size_t left = 0;
};

// `size` bytes aligned to `align` (a power of two, at most 16).
void* arena_alloc(Arena& arena, std::size_t size, std::size_t align);
