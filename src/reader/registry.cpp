// state_set is the list the rest of the program sees; beside it an
// open-addressing hash index finds a name without walking the list.
#include "reader/registry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/arena.h"
#include "common/memory.h"
#include "common/output.h"
#include "common/tables.h"

namespace {

struct Slot {
    uint64_t hash;
    StateEntry* entry;  // nullptr for an empty slot
};

Slot* slots = nullptr;
std::size_t slot_count = 0;  // a power of two, or 0 before the first name

uint64_t hash_name(const char* text, std::size_t length) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (std::size_t i = 0; i < length; ++i) {
        h ^= static_cast<unsigned char>(text[i]);
        h *= 1099511628211ull;
    }
    return h;
}

void insert_slot(Slot* table, std::size_t count, uint64_t hash, StateEntry* entry) {
    std::size_t i = hash & (count - 1);
    while (table[i].entry != nullptr) i = (i + 1) & (count - 1);
    table[i] = {hash, entry};
}

// Keeps the index at most half full.
void grow_index() {
    std::size_t count = slot_count == 0 ? 64 : slot_count * 2;
    Slot* table = static_cast<Slot*>(xmalloc(count * sizeof(Slot)));
    std::memset(table, 0, count * sizeof(Slot));
    for (std::size_t i = 0; i < slot_count; ++i)
        if (slots[i].entry != nullptr) insert_slot(table, count, slots[i].hash, slots[i].entry);
    std::free(slots);
    slots = table;
    slot_count = count;
}

}  // namespace

int32_t get_state() {
    const std::size_t length = static_cast<std::size_t>(yyleng);
    const uint64_t hash = hash_name(yytext, length);
    if (slot_count != 0) {
        // Names hold no zero byte, so a stored name equals the token exactly
        // when its first `length` bytes match and it ends there.
        for (std::size_t i = hash & (slot_count - 1); slots[i].entry != nullptr; i = (i + 1) & (slot_count - 1)) {
            const char* name = slots[i].entry->name;
            if (slots[i].hash == hash && std::memcmp(name, yytext, length) == 0 && name[length] == '\0')
                return slots[i].entry->number;
        }
    }
    if (static_cast<std::size_t>(num_states) * 2 >= slot_count) grow_index();

    auto* entry = static_cast<StateEntry*>(arena_alloc(sizeof(StateEntry), alignof(StateEntry)));
    entry->name = static_cast<char*>(arena_alloc(length + 1, 1));
    std::memcpy(entry->name, yytext, length + 1);  // the scanner ends the text with a zero
    entry->number = num_states++;
    entry->next = state_set;
    state_set = entry;
    insert_slot(slots, slot_count, hash, entry);
    return entry->number;
}

void build_state_table() {
    state_table = static_cast<char**>(xmalloc(static_cast<std::size_t>(num_states) * sizeof(char*) + 1));
    for (StateEntry* entry = state_set; entry != nullptr; entry = entry->next) state_table[entry->number] = entry->name;
}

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
