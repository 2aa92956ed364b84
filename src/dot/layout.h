// Graphviz's layout of ctrsim-dot's drawing, read from its "plain" output
// (dot -Tplain): where each node lies, and the course of each edge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

// A point in hundred-thousandths of an inch, as Graphviz writes them: whole
// numbers, so that every platform computes the same picture.
struct Point {
    int64_t x = 0;
    int64_t y = 0;
};

struct EdgeCourse {
    int32_t from = 0;
    int32_t to = 0;
    std::vector<Point> spline;   // the Bezier points, end to end
    std::optional<Point> label;  // the centre of its label
};

struct Layout {
    std::vector<Point> states;  // by state number
    Point start;                // the invisible node whose arrow enters the start state
    std::vector<EdgeCourse> edges;
};

// The course of the edge from `from` to `to`, or nullptr.
const EdgeCourse* edge_course(const Layout& layout, int32_t from, int32_t to);

// Reads the plain output for the drawing of `machine`; an empty optional
// and `error` set when a line is malformed or a node is missing.
std::optional<Layout> read_plain_layout(std::string_view plain, const Machine& machine, std::string& error);
