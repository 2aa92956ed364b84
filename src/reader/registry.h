// The state registry: state names to numbers, in order of first appearance.
#pragma once

#include <cstdint>

// Number of the state named by the current token (yytext, yyleng);
// registers the name when it is new.
int32_t get_state();

// Fills state_table from the registry.
void build_state_table();

// "States (number, name):" and one line per state.
void print_state_table();
