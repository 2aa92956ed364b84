/*
 * Wraps malloc and realloc so that callers never receive null: a failed request ends the program.
 */
#include "common/heap.h"

#include <cstdio>

#include "common/output.h"

void die_out_of_memory() {
    std::fputs("Fatal error: out of dynamic memory\n", stderr);
    end_program(2);
}

void* xmalloc(std::size_t size) {
    void* block = std::malloc(size);
    // A null from malloc(0) would end here too.
    if (block == nullptr) die_out_of_memory();
    return block;
}

void* xrealloc(void* block, std::size_t size) {
    void* grown = std::realloc(block, size);
    if (grown == nullptr) die_out_of_memory();
    return grown;
}
