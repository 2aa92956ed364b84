/*
 * Fills the program's shared reader and table state from one file, parsing it first and building
 * the state table before the transition table.
 */
#include "driver/load.h"

#include <cstdio>

#include "common/output.h"
#include "common/tables.h"
#include "machine/transition_table.h"
#include "reader/parser.h"
#include "reader/registry.h"

void load_description(const char* path) {
    yyin = std::fopen(path, "r");
    if (yyin == nullptr) {
        std::fprintf(stderr, "Cannot open %s for reading\n", path);
        end_program(1);
    }
    read_description();
    // Negative means no start state was found; state 0 is valid.
    if (start_state < 0) {
        std::fputs("Error: no transitions from start state\n", stderr);
        end_program(1);
    }
    build_state_table();
    if (verbose_flag) print_state_table();
    build_transition_table();
    if (verbose_flag) print_transition_table();
}
