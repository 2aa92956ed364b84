// The description parser: comment lines and transition lines.
#pragma once

#include <optional>

#include "common/failure.h"
#include "common/output.h"
#include "machine/machine.h"
#include "reader/registry.h"
#include "reader/scanner.h"

// Everything that reading one description touches.
struct Reader {
    Scanner& scanner;
    Machine& machine;  // receives the records, the names and the start state
    Output& cautions;  // where the cautions about decrements go as they are read
    Registry registry;
    Transition* transitions = nullptr;  // parsed records, newest line first
    std::optional<Failure> failure;     // the first syntax or scanner failure
};

// Reads the whole description, pushing one record per transition line onto
// `transitions`. False at the first failure, which `failure` then holds.
bool read_description(Reader& reader);

// Reads the rest of a transition line whose "(" has just been read.
bool read_line(Reader& reader);

// Writes a caution for a decrement that may meet a zero counter.
void check_action(Output& cautions, int cond, int action);

// Records the parse-error message for `state` at the current token (or the
// scanner's own failure, when it has one) and returns false.
bool error(Reader& reader, int state);

// Hands the registry's names, in number order, to the machine's state table.
void build_state_table(Reader& reader);

// "States (number, name):" and one line per state.
void print_state_table(const Machine& machine, Output& out);
