// The registry keeps the names in number order and an open-addressing hash
// index of 8-byte slots, so that a name is found without a walk.
#include "reader/registry.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "common/heap.h"

namespace {

using Slot = Registry::Slot;

// Generated machines number their states (#q0, #q1, ...), so a name's
// trailing decimal digits are added to the hash of the rest as a number:
// consecutive names get consecutive home slots, and a run of new names fills
// the index in order instead of at random.
uint32_t hash_name(const char* text, std::size_t length) {
    std::size_t end = length;
    uint32_t number = 0;
    for (uint32_t scale = 1; end > 0 && text[end - 1] >= '0' && text[end - 1] <= '9' && scale <= 100000000;
         scale *= 10) {
        --end;
        number += static_cast<uint32_t>(text[end] - '0') * scale;
    }
    uint32_t h = 2166136261u;  // FNV-1a of the rest
    for (std::size_t i = 0; i < end; ++i) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 16777619u;
    }
    return h + number;
}

// The slots a hash may occupy, in order: the rest of its home cache line
// (8 slots of 8 bytes) from its home slot on, then whole lines chosen by
// double hashing. One memory fetch usually settles a lookup, and a name whose
// home lies in a run of numbered names leaves the run at its first jump. The
// step between lines is odd, so every line of the power-of-two index comes.
struct Probe {
    static constexpr std::size_t line_slots = 8;
    std::size_t line;
    std::size_t line_mask;
    std::size_t step;
    std::size_t start;
    std::size_t k = 0;

    Probe(uint32_t hash, std::size_t count)
        : line(hash / line_slots & (count / line_slots - 1)),
          line_mask(count / line_slots - 1),
          step(mixed(hash) | 1u),
          start(hash % line_slots) {}

    static std::size_t mixed(uint32_t h) {
        h ^= h >> 16;
        h *= 0x85ebca6bu;
        h ^= h >> 13;
        return h;
    }

    std::size_t slot() const { return line * line_slots + (start + k) % line_slots; }

    void next() {
        if (++k < line_slots) return;
        k = 0;
        line = (line + step) & line_mask;
    }
};

void insert_slot(Slot* table, std::size_t count, Slot slot) {
    Probe probe(slot.hash, count);
    while (table[probe.slot()].number_plus_one != 0) probe.next();
    table[probe.slot()] = slot;
}

// A large index is probed at random: asking for huge pages spares most of
// the address-translation misses (a hint the system may ignore).
void* alloc_table(std::size_t bytes) {
    constexpr std::size_t huge = 1 << 21;
    const bool large = bytes >= 2 * huge;
    if (large) bytes = (bytes + huge - 1) / huge * huge;
    void* table = std::aligned_alloc(large ? huge : 64, bytes);  // lines start on cache lines
    if (table == nullptr) die_out_of_memory();
#ifdef MADV_HUGEPAGE
    if (large) madvise(table, bytes, MADV_HUGEPAGE);
#endif
    return table;
}

// Keeps the index at most half full.
void grow_index(Registry& r) {
    const std::size_t count = r.slot_count == 0 ? 64 : r.slot_count * 2;
    HeapBlock<Slot[]> table(static_cast<Slot*>(alloc_table(count * sizeof(Slot))));
    std::memset(table.get(), 0, count * sizeof(Slot));
    for (std::size_t i = 0; i < r.slot_count; ++i)
        if (r.slots[i].number_plus_one != 0) insert_slot(table.get(), count, r.slots[i]);
    r.slots = std::move(table);
    r.slot_count = count;
}

int32_t register_name(Registry& r, Arena& arena, uint32_t hash, std::string_view name) {
    const auto number = static_cast<uint32_t>(r.names.size());
    if (number == INT32_MAX) die_out_of_memory();
    if (static_cast<std::size_t>(number) * 2 >= r.slot_count) grow_index(r);
    auto* copy = static_cast<char*>(arena_alloc(arena, name.size() + 1, 1));
    std::memcpy(copy, name.data(), name.size());
    copy[name.size()] = '\0';
    r.names.push_back(copy);
    r.lengths.push_back(static_cast<uint32_t>(name.size()));
    insert_slot(r.slots.get(), r.slot_count, {hash, number + 1});
    return static_cast<int32_t>(number);
}

}  // namespace

int32_t get_state(Registry& r, Arena& arena, std::string_view name) {
    const uint32_t hash = hash_name(name.data(), name.size());
    if (r.slot_count != 0) {
        for (Probe probe(hash, r.slot_count); r.slots[probe.slot()].number_plus_one != 0; probe.next()) {
            const Slot& slot = r.slots[probe.slot()];
            if (slot.hash != hash) continue;
            const uint32_t number = slot.number_plus_one - 1;
            if (r.lengths[number] == name.size() && std::memcmp(r.names[number], name.data(), name.size()) == 0)
                return static_cast<int32_t>(number);
        }
    }
    return register_name(r, arena, hash, name);
}
