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
// the index in order instead of at random. Probing by double hashing, with a
// step taken from the mixed hash, leaves such a run at once instead of
// walking along it.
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

// An odd step, so that a probe visits every slot of the power-of-two index.
std::size_t probe_step(uint32_t hash) {
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    return hash | 1u;
}

void insert_slot(Slot* table, std::size_t count, Slot slot) {
    const std::size_t step = probe_step(slot.hash);
    std::size_t i = slot.hash & (count - 1);
    while (table[i].number_plus_one != 0) i = (i + step) & (count - 1);
    table[i] = slot;
}

// A large index is probed at random: asking for huge pages spares most of
// the address-translation misses (a hint the system may ignore).
void* alloc_table(std::size_t bytes) {
    constexpr std::size_t huge = 1 << 21;
    if (bytes < 2 * huge) return xmalloc(bytes);
    bytes = (bytes + huge - 1) / huge * huge;
    void* table = std::aligned_alloc(huge, bytes);
    if (table == nullptr) die_out_of_memory();
    madvise(table, bytes, MADV_HUGEPAGE);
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
        const std::size_t step = probe_step(hash);
        for (std::size_t i = hash & (slot_count - 1); slots[i].number_plus_one != 0;
             i = (i + step) & (slot_count - 1)) {
            if (slots[i].hash != hash) continue;
            const char* name = names[slots[i].number_plus_one - 1];
            if (std::memcmp(name, yytext, length) == 0 && name[length] == '\0')
                return static_cast<int32_t>(slots[i].number_plus_one - 1);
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
