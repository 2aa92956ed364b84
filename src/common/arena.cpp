#include "common/arena.h"

#include <cstdint>

#include "common/memory.h"

namespace {

constexpr std::size_t chunk_size = 1 << 16;

char* next = nullptr;  // free space of the current chunk
std::size_t left = 0;

}  // namespace

void* arena_alloc(std::size_t size, std::size_t align) {
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next) % align) % align;
    if (pad + size > left) {
        // A block larger than a quarter chunk gets a heap block of its own, so
        // that a long name never wastes the rest of a chunk.
        if (size > chunk_size / 4) return xmalloc(size);
        next = static_cast<char*>(xmalloc(chunk_size));
        left = chunk_size;
        pad = 0;
    }
    void* block = next + pad;
    next += pad + size;
    left -= pad + size;
    return block;
}
