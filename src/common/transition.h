// The transition record: one transition line of a description.
#pragma once

#include <cstdint>

struct Transition {
    int32_t from_state;
    int32_t to_state;
    unsigned char symbol;  // the byte read, 0 when the transition reads nothing
    char cond1;            // '=', '>' or '*'
    char cond2;
    char action1;  // '+', '-' or '='
    char action2;
    // Kept in the padding before `next`: 1 + the number (see records.h) of
    // the next record of the same state and symbol in list order, or 0. Set
    // only for states indexed by symbol (see symbol_index.h).
    uint32_t same_symbol_next : 24;
    Transition* next;  // next record of whichever list holds this one
};
// The link lives in the bytes before `next`: it must not grow the record,
// which is 24 bytes on 64-bit targets and 20 on 32-bit ones.
static_assert(sizeof(Transition) == 16 + sizeof(Transition*), "the index link must fit in the padding");
static_assert(sizeof(void*) != 8 || sizeof(Transition) == 24, "a record is 24 bytes on 64-bit targets");
