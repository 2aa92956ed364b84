// The transition record and the process-wide tables that the reader, the
// machine and the driver share.
#pragma once

#include <cstdint>
#include <cstdio>

// One transition line of the description.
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
static_assert(sizeof(Transition) == 24, "the index link must fit in the padding");

// One registered state name.
struct StateEntry {
    char* name;  // "#..." as written, zero-terminated
    int32_t number;
    StateEntry* next;  // the entry registered just before this one
};

extern int verbose_flag;
extern int line_count;

extern StateEntry* state_set;
extern int32_t num_states;
extern int32_t start_state;
extern char** state_table;  // state number -> name

extern Transition* transitions;        // parsed records, newest line first
extern Transition** transition_table;  // state number -> its records in file order

constexpr int max_input_length = 128;
extern char the_input[max_input_length + 1];

extern FILE* yyin;
extern char* yytext;
extern int yyleng;
