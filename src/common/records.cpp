#include "common/records.h"

#include "common/memory.h"

namespace {

// 4096 records of 24 bytes a block: one heap call per block, not per line.
constexpr uint32_t block_shift = 12;
constexpr uint32_t block_records = 1u << block_shift;

Transition** blocks = nullptr;
uint32_t block_capacity = 0;
uint32_t count = 0;

}  // namespace

Transition* new_transition() {
    if (count == UINT32_MAX) die_out_of_memory();
    const uint32_t block = count >> block_shift;
    if ((count & (block_records - 1)) == 0) {
        if (block == block_capacity) {
            block_capacity = block_capacity == 0 ? 16 : block_capacity * 2;
            blocks = static_cast<Transition**>(xrealloc(blocks, block_capacity * sizeof(Transition*)));
        }
        blocks[block] = static_cast<Transition*>(xmalloc(block_records * sizeof(Transition)));
    }
    Transition* record = &blocks[block][count & (block_records - 1)];
    ++count;
    return record;
}

uint32_t transition_count() { return count; }

Transition* transition_at(uint32_t number) { return &blocks[number >> block_shift][number & (block_records - 1)]; }
