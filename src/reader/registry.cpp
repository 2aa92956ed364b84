// state_set is the list the rest of the program sees. Beside it the registry
// keeps the names in number order and an open-addressing hash index of
// 8-byte slots, so that a name is found without walking the list.
#include "reader/registry.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

#include "common/arena.h"
#include "common/memory.h"
#include "common/output.h"
#include "common/tables.h"

namespace {

struct Slot {
    uint32_t hash;
    uint32_t number_plus_one;  // 0 for an empty slot
};

Slot* slots = nullptr;
std::size_t slot_count = 0;  // a power of two, or 0 before the first name

char** names = nullptr;  // by state number; becomes state_table
std::size_t names_capacity = 0;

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
    if (large) madvise(table, bytes, MADV_HUGEPAGE);
    return table;
}

// Keeps the index at most half full.
void grow_index() {
    const std::size_t count = slot_count == 0 ? 64 : slot_count * 2;
    auto* table = static_cast<Slot*>(alloc_table(count * sizeof(Slot)));
    std::memset(table, 0, count * sizeof(Slot));
    for (std::size_t i = 0; i < slot_count; ++i)
        if (slots[i].number_plus_one != 0) insert_slot(table, count, slots[i]);
    std::free(slots);
    slots = table;
    slot_count = count;
}

int32_t register_name(uint32_t hash, std::size_t length) {
    if (static_cast<std::size_t>(num_states) * 2 >= slot_count) grow_index();
    if (static_cast<std::size_t>(num_states) == names_capacity) {
        names_capacity = names_capacity == 0 ? 64 : names_capacity * 2;
        names = static_cast<char**>(xrealloc(names, names_capacity * sizeof(char*)));
    }
    auto* entry = static_cast<StateEntry*>(arena_alloc(sizeof(StateEntry), alignof(StateEntry)));
    entry->name = static_cast<char*>(arena_alloc(length + 1, 1));
    std::memcpy(entry->name, yytext, length + 1);  // the scanner ends the text with a zero
    entry->number = num_states++;
    entry->next = state_set;
    state_set = entry;
    names[entry->number] = entry->name;
    insert_slot(slots, slot_count, {hash, static_cast<uint32_t>(entry->number) + 1});
    return entry->number;
}

}  // namespace

int32_t get_state() {
    const std::size_t length = static_cast<std::size_t>(yyleng);
    const uint32_t hash = hash_name(yytext, length);
    if (slot_count != 0) {
        // Names hold no zero byte, so a stored name equals the token exactly
        // when its first `length` bytes match and it ends there.
        for (Probe probe(hash, slot_count); slots[probe.slot()].number_plus_one != 0; probe.next()) {
            const Slot& slot = slots[probe.slot()];
            if (slot.hash != hash) continue;
            const char* name = names[slot.number_plus_one - 1];
            if (std::memcmp(name, yytext, length) == 0 && name[length] == '\0')
                return static_cast<int32_t>(slot.number_plus_one - 1);
        }
    }
    return register_name(hash, length);
}

// The registry already holds the names in number order: the same array that
// filling one from state_set would give.
void build_state_table() { state_table = names; }

void print_state_table() {
    out_text("States (number, name):\n");
    for (int32_t i = 0; i < num_states; ++i) {
        out_text("  ");
        out_int(i);
        out_text(", ");
        out_text(state_table[i]);
        out_text(i == start_state ? "      (start state)\n" : "\n");
    }
}
