// Heap blocks that end the program when memory runs out, and owners that
// give them back.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

// Writes the out-of-memory message and ends with status 2.
[[noreturn]] void die_out_of_memory();

void* xmalloc(std::size_t size);
void* xrealloc(void* block, std::size_t size);

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

// A block from xmalloc (or aligned_alloc), freed with free.
template <typename T>
using HeapBlock = std::unique_ptr<T, FreeBlock>;

template <typename T>
HeapBlock<T[]> heap_array(std::size_t count) {
    return HeapBlock<T[]>(static_cast<T*>(xmalloc(count * sizeof(T) + 1)));
}
