// The drawing of a machine for Graphviz: one node per state, one edge per
// pair of states that a transition joins, with one label line for each of
// the pair's transitions, written as in the description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/output.h"
#include "machine/machine.h"

// The transitions from one state to another, in file order.
struct DrawnEdge {
    int32_t from;
    int32_t to;
    std::vector<const Transition*> transitions;
};

// The edges in the order they are drawn: by source state number, then by the
// first transition of each pair in file order.
std::vector<DrawnEdge> drawn_edges(const Machine& machine);

// The label line of one transition: "a, =, > / +, -", ε for reading nothing.
std::string transition_label(const Transition& t);

// Writes the whole drawing in Graphviz's DOT language.
void write_drawing(const Machine& machine, Output& out);
