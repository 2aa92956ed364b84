// What the line parser keeps of a description for the checks that look at
// the whole machine; it points into the description's bytes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct TransitionLine {
    std::size_t line = 0;
    std::size_t open = 0;            // offset of the "(" that begins the line
    std::size_t open_column = 0;     // its column
    std::size_t conditions_end = 0;  // offset just past the ")" after the conditions
    int from_state = 0;
    int to_state = 0;
    unsigned char symbol = 0;  // 0 when the line reads nothing
    char cond1 = 0, cond2 = 0;
    char action1 = 0, action2 = 0;
};

// A state name and where it first appears.
struct StateName {
    std::string_view name;  // in the description's bytes
    std::size_t line = 0, column = 0, offset = 0;
};

struct Description {
    std::vector<TransitionLine> lines;  // the complete transition lines, in file order
    std::vector<StateName> states;      // indexed by state number, in order of first appearance
    bool leaves_start = false;          // some line, complete or not, has "#" as its source
    bool unread_source = false;         // some line failed before its source state was read
    bool syntax_errors = false;
};
