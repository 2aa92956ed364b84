/*
 * Hands out records from fixed blocks that are not moved as more are added, so pointers to them
 * stay valid. A number splits into a block (upper bits) and a slot (lower 12 bits).
 */
#include "common/records.h"

#include <functional>

namespace {

// 4096 records a block: one heap call per block, not per line.
constexpr uint32_t block_shift = 12;
constexpr uint32_t block_records = 1u << block_shift;

}  // namespace

Transition* new_transition(Records& records) {
    // UINT32_MAX is kept free as transition_number's answer for a record not found.
    if (records.count == UINT32_MAX) die_out_of_memory();
    const uint32_t block = records.count >> block_shift;
    // Slot 0 means a new block is due: record 4096 is slot 0 of block 1.
    if ((records.count & (block_records - 1)) == 0) {
        if (records.blocks.size() == records.blocks.capacity()) records.blocks.reserve(records.blocks.size() * 2 + 16);
        records.blocks.push_back(heap_array<Transition>(block_records));
    }
    Transition* record = &records.blocks[block][records.count & (block_records - 1)];
    ++records.count;
    // The record's fields are uninitialised; the caller must set them.
    return record;
}

Transition* transition_at(const Records& records, uint32_t number) {
    return &records.blocks[number >> block_shift][number & (block_records - 1)];
}

uint32_t transition_number(const Records& records, const Transition* record) {
    // std::less orders pointers into different blocks consistently, which a plain `<` does not
    // promise.
    const std::less<const Transition*> before;
    for (uint32_t b = 0; b < records.blocks.size(); ++b) {
        const Transition* first = records.blocks[b].get();
        if (!before(record, first) && before(record, first + block_records))
            return (b << block_shift) + static_cast<uint32_t>(record - first);
    }
    return UINT32_MAX;
}
