// Memory for small blocks that live until the program exits (state names and
// registry entries): carved from large chunks, with no per-block overhead.
#pragma once

#include <cstddef>

// `size` bytes aligned to `align` (a power of two, at most 16).
void* arena_alloc(std::size_t size, std::size_t align);
