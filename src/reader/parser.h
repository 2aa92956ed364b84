// The description parser: comment lines and transition lines.
#pragma once

// Reads the whole description from yyin, pushing one record per transition
// line onto `transitions`. Ends the program at the first syntax error.
void read_description();

// Reads the rest of a transition line whose "(" has just been read.
void read_line();

// Writes a caution for a decrement that may meet a zero counter.
void check_action(int cond, int action);

// Writes the parse-error message and ends the program with status 1.
[[noreturn]] void error(int state, const char* text);
