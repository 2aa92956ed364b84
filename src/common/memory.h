// Heap allocation that ends the program when memory runs out.
#pragma once

#include <cstddef>

// Writes the out-of-memory message and ends with status 2.
[[noreturn]] void die_out_of_memory();

void* xmalloc(std::size_t size);
void* xrealloc(void* block, std::size_t size);
