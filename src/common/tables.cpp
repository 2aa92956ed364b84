/*
 * Defines the process-wide tables in their state before loading: no states, start state -1, line
 * count 1.
 */
#include "common/tables.h"

int verbose_flag = 0;
int line_count = 1;

StateEntry* state_set = nullptr;
int32_t num_states = 0;
int32_t start_state = -1;
char** state_table = nullptr;

Transition* transitions = nullptr;
Transition** transition_table = nullptr;

char the_input[max_input_length + 1];

FILE* yyin = nullptr;
char* yytext = nullptr;
int yyleng = 0;
