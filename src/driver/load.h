// Loading a description: the steps every program built on the machine takes
// before it runs anything.
#pragma once

// Opens `path` as the scanner's stream, reads the description, requires a
// start state and builds the state and transition tables, listing them when
// verbose_flag is set. Every failure ends the program with its message.
void load_description(const char* path);
