#include "dot/tikz.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dot/drawing.h"
#include "dot/tex.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// A length of the layout in centimetres with two decimals: "1.25", "-0.08".
std::string centimetres(int64_t units) {
    // 1 in = 254 hundredths of a centimetre; rounded half away from zero.
    const int64_t magnitude = std::llabs(units);
    const int64_t hundredths = (magnitude * 254 + 50000) / 100000;
    std::string text = units < 0 && hundredths != 0 ? "-" : "";
    text += std::to_string(hundredths / 100);
    text += '.';
    text += static_cast<char>('0' + hundredths / 10 % 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

std::string node(int32_t state) {
    std::string name = "s";
    name += std::to_string(state);
    return name;
}

struct Vector {
    double x;
    double y;
};

Vector between(Point from, Point to) {
    return {static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y)};
}

// Of "right", "above", "left", "below", the one nearest to the direction.
const char* side_of(Vector v) {
    if (std::abs(v.x) >= std::abs(v.y)) return v.x >= 0 ? "right" : "left";
    return v.y >= 0 ? "above" : "below";
}

Vector bezier(Point a, Point b, Point c, Point d, double t) {
    const double s = 1 - t;
    const double wa = s * s * s, wb = 3 * s * s * t, wc = 3 * s * t * t, wd = t * t * t;
    return {wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y};
}

// How an edge between two states is drawn: straight; or bent by `bend`
// degrees to the left of its direction (negative: to the right); or, when
// `curved`, leaving at the angle `out` and entering at `in`, as Graphviz's
// curve does. Its label is on the right of it when `swap`: on the side where
// Graphviz put it.
struct EdgeShape {
    int bend = 0;
    bool curved = false;
    int out = 0;
    int in = 0;
    int looseness = 10;  // in tenths
    bool swap = false;
};

// The direction from `a` to `b` in degrees from 0 to 355, in steps of 5.
int angle(Point a, Point b) {
    const Vector v = between(a, b);
    const int degrees = static_cast<int>(std::lround(std::atan2(v.y, v.x) * 180 / pi / 5)) * 5;
    return (degrees + 360) % 360;
}

// An angle at which a curve meets a state, at least 30 degrees from the
// side of its loop (`loop`, -1 for none): TikZ's state and loop are smaller
// than Graphviz's, and would meet there.
int away_from_loop(int degrees, int loop) {
    if (loop < 0) return degrees;
    const int apart = ((degrees - loop) % 360 + 540) % 360 - 180;  // -180 to 179
    if (std::abs(apart) >= 30) return degrees;
    return (loop + (apart < 0 ? -30 : 30) + 360) % 360;
}

// A curve of Graphviz that strays from the straight line by more than a
// twentieth of its length is followed by its directions at both ends; an
// edge without a course that has one the other way bends by 20 degrees, so
// that the two part.
EdgeShape shape_between(const Layout& layout, const DrawnEdge& edge, bool has_reverse, const std::vector<int>& loops) {
    const Point from = layout.states[static_cast<std::size_t>(edge.from)];
    const Point to = layout.states[static_cast<std::size_t>(edge.to)];
    const Vector chord = between(from, to);
    const double length = std::hypot(chord.x, chord.y);
    EdgeShape shape;
    const EdgeCourse* course = edge_course(layout, edge.from, edge.to);
    if (course == nullptr || course->spline.size() < 4 || length == 0) {
        shape.bend = has_reverse ? 20 : 0;
        return shape;
    }
    const Vector unit = {chord.x / length, chord.y / length};
    const auto offset = [&](Vector p) {  // positive: left of the direction
        return unit.x * (p.y - static_cast<double>(from.y)) - unit.y * (p.x - static_cast<double>(from.x));
    };
    Vector farthest = {(from.x + to.x) / 2.0, (from.y + to.y) / 2.0};
    double most = 0;
    const std::vector<Point>& p = course->spline;
    for (std::size_t i = 0; i + 3 < p.size(); i += 3) {
        for (double t : {0.25, 0.5, 0.75}) {
            const Vector at = bezier(p[i], p[i + 1], p[i + 2], p[i + 3], t);
            if (std::abs(offset(at)) > std::abs(most)) {
                most = offset(at);
                farthest = at;
            }
        }
    }
    if (std::abs(most) > length / 20) {
        shape.curved = true;
        // TikZ starts the curve on the border in the direction it leaves
        // in: where Graphviz's curve meets the node.
        shape.out = away_from_loop(angle(from, p.front()), loops[static_cast<std::size_t>(edge.from)]);
        shape.in = away_from_loop(angle(to, p.back()), loops[static_cast<std::size_t>(edge.to)]);
        // TikZ's curve puts its control points 0.3915 times the distance
        // times the looseness along those directions, and so its middle
        // 3/8 of their sum away from the straight line: the looseness that
        // takes it as far out as Graphviz's curve, from 0.5 to 2.5.
        const auto side = [&](int degrees) {
            const double radians = degrees * pi / 180;
            return unit.x * std::sin(radians) - unit.y * std::cos(radians);
        };
        const double reach = 0.375 * 0.3915 * length * (side(shape.out) + side(shape.in));
        // Only for a curve that leaves and enters on the same side: an S
        // keeps the looseness of 1.
        if (side(shape.out) * most > 0 && side(shape.in) * most > 0) {
            const double looseness = std::clamp(most / reach, 0.5, 2.5);
            shape.looseness = static_cast<int>(std::lround(looseness * 10));
        }
    }
    if (has_reverse && shape.curved) {
        // Outside the curve: between two edges that join the same states
        // there is little room.
        shape.swap = most < 0;
    } else if (course->label) {
        const Point label = *course->label;
        shape.swap = unit.x * (static_cast<double>(label.y) - farthest.y) -
                         unit.y * (static_cast<double>(label.x) - farthest.x) <
                     0;
    }
    return shape;
}

// The angles, 0 to 359, at which the edges between `state` and other states
// meet it: where Graphviz's curves end, else towards the other state.
std::vector<int> edge_angles(const Layout& layout, const std::vector<DrawnEdge>& edges, int32_t state) {
    const Point centre = layout.states[static_cast<std::size_t>(state)];
    std::vector<int> angles;
    for (const DrawnEdge& edge : edges) {
        if ((edge.from != state && edge.to != state) || edge.from == edge.to) continue;
        const EdgeCourse* course = edge_course(layout, edge.from, edge.to);
        const int32_t other = edge.from == state ? edge.to : edge.from;
        if (course != nullptr && !course->spline.empty())
            angles.push_back(angle(centre, edge.from == state ? course->spline.front() : course->spline.back()));
        else
            angles.push_back(angle(centre, layout.states[static_cast<std::size_t>(other)]));
    }
    return angles;
}

struct Side {
    const char* name;
    int angle;
};
constexpr Side sides[] = {{"above", 90}, {"left", 180}, {"below", 270}, {"right", 0}};

// Of the four sides of a state, `drawn` (where Graphviz drew the thing)
// unless one of `angles` lies within 25 degrees of it; then the one
// farthest from all of them.
Side free_side(const char* drawn, const std::vector<int>& angles) {
    const auto clearance = [&](int side) {
        int least = 180;
        for (int a : angles) least = std::min(least, std::min(std::abs(a - side), 360 - std::abs(a - side)));
        return least;
    };
    Side best = sides[0];
    int most = -1;
    for (const Side& side : sides) {
        if (std::string_view(drawn) == side.name && clearance(side.angle) >= 25) return side;
        if (clearance(side.angle) > most) {
            most = clearance(side.angle);
            best = side;
        }
    }
    return best;
}

// Where a self-loop goes: the side of the state where Graphviz drew it.
Side loop_side(const Layout& layout, int32_t state) {
    const Point centre = layout.states[static_cast<std::size_t>(state)];
    const EdgeCourse* course = edge_course(layout, state, state);
    if (course == nullptr || course->spline.empty()) return sides[0];
    Vector sum = {0, 0};
    for (const Point& p : course->spline) {
        sum.x += static_cast<double>(p.x - centre.x);
        sum.y += static_cast<double>(p.y - centre.y);
    }
    const std::string_view drawn = side_of(sum);
    for (const Side& side : sides)
        if (drawn == side.name) return side;
    return sides[0];
}

// The side of the start state for its arrow: where Graphviz drew it, or a
// free one, away from its edges and its loop.
const char* initial_side(const Layout& layout, const std::vector<DrawnEdge>& edges, int32_t start) {
    std::vector<int> angles = edge_angles(layout, edges, start);
    for (const DrawnEdge& edge : edges)
        if (edge.from == start && edge.to == start) angles.push_back(loop_side(layout, start).angle);
    return free_side(side_of(between(layout.states[static_cast<std::size_t>(start)], layout.start)), angles).name;
}

std::string edge_label(const DrawnEdge& edge) {
    std::string text;
    for (const Transition* t : edge.transitions) {
        if (!text.empty()) text += "\\\\";
        text += '$' + tex_transition_label(*t) + '$';
    }
    return text;
}

std::string picture(const Machine& machine, const Layout& layout) {
    std::string out =
        "% A two-counter machine drawn by ctrsim-dot, for TikZ's automata library:\n"
        "% \\usepackage{tikz} and \\usetikzlibrary{automata, arrows.meta}.\n"
        "\\begin{tikzpicture}[>={Stealth[round]}, shorten >=1pt, auto, initial text={}]\n";
    const std::vector<DrawnEdge> edges = drawn_edges(machine);
    for (int32_t state = 0; state < machine.num_states; ++state) {
        const Point at = layout.states[static_cast<std::size_t>(state)];
        out += "  \\node[state";
        if (state == machine.start_state)
            out += std::string(", initial ") + initial_side(layout, edges, machine.start_state);
        out += "] (" + node(state) + ") at (" + centimetres(at.x) + ", " + centimetres(at.y) + ") {$" +
               tex_state_name(state_name(machine, state)) + "$};\n";
    }
    std::vector<int> loops(static_cast<std::size_t>(machine.num_states), -1);
    for (const DrawnEdge& edge : edges)
        if (edge.from == edge.to) loops[static_cast<std::size_t>(edge.from)] = loop_side(layout, edge.from).angle;
    out += "  \\path[->]";
    for (const DrawnEdge& edge : edges) {
        const bool several = edge.transitions.size() > 1;
        out += "\n    (" + node(edge.from) + ") edge";
        if (edge.from == edge.to) {
            out += std::string("[loop ") + loop_side(layout, edge.from).name + "] node" +
                   (several ? "[align=left]" : "") + " {" + edge_label(edge) + "} ()";
            continue;
        }
        bool has_reverse = false;
        for (const DrawnEdge& other : edges) has_reverse |= other.from == edge.to && other.to == edge.from;
        const EdgeShape shape = shape_between(layout, edge, has_reverse, loops);
        if (shape.curved)
            out += "[out=" + std::to_string(shape.out) + ", in=" + std::to_string(shape.in) +
                   (shape.looseness == 10 ? ""
                                          : ", looseness=" + std::to_string(shape.looseness / 10) + "." +
                                                std::to_string(shape.looseness % 10)) +
                   "]";
        else if (shape.bend != 0)
            out += std::string("[bend ") + (shape.bend > 0 ? "left" : "right") + "=" +
                   std::to_string(std::abs(shape.bend)) + "]";
        out += " node";
        if (shape.swap || several) {
            out += '[';
            if (shape.swap) out += "swap";
            if (shape.swap && several) out += ", ";
            if (several) out += "align=left";
            out += ']';
        }
        out += " {" + edge_label(edge) + "} (" + node(edge.to) + ")";
    }
    out += ";\n\\end{tikzpicture}\n";
    return out;
}

}  // namespace

void write_tikz(const Machine& machine, const Layout& layout, Output& out, bool standalone) {
    const std::string tikz = picture(machine, layout);
    out_text(out,
             standalone ? tex_document("\\usepackage{tikz}\n\\usetikzlibrary{automata, arrows.meta}\n", tikz) : tikz);
}
