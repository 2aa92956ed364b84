#include "common/arena.h"

#include <cstdint>

namespace {

constexpr std::size_t chunk_size = 1 << 16;

}  // namespace

void* arena_alloc(Arena& arena, std::size_t size, std::size_t align) {
    std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(arena.next) % align) % align;
    if (pad + size > arena.left) {
        // A block larger than a quarter chunk gets a heap block of its own, so
        // that a long name never wastes the rest of a chunk.
        if (size > chunk_size / 4) return arena.chunks.emplace_back(heap_array<char>(size)).get();
        arena.next = arena.chunks.emplace_back(heap_array<char>(chunk_size)).get();
        arena.left = chunk_size;
        pad = 0;
    }
    void* block = arena.next + pad;
    arena.next += pad + size;
    arena.left -= pad + size;
    return block;
}
