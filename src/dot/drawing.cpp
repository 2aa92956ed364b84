#include "dot/drawing.h"

#include <string>

#include "common/escape.h"

namespace {

// Inside a quoted DOT string a backslash starts an escape, so a byte shown
// as \xHH needs its backslash doubled.
std::string escaped(std::string_view text) { return escape_bytes(text, "\\\\x"); }

std::string node(int32_t state) {
    std::string name = "s";
    name += std::to_string(state);
    return name;
}

}  // namespace

std::vector<DrawnEdge> drawn_edges(const Machine& machine) {
    std::vector<DrawnEdge> edges;
    for (int32_t state = 0; state < machine.num_states; ++state) {
        const std::size_t first = edges.size();
        for (const Transition* t = machine.transition_table[static_cast<std::size_t>(state)]; t != nullptr;
             t = t->next) {
            std::size_t e = first;
            while (e < edges.size() && edges[e].to != t->to_state) ++e;
            if (e == edges.size()) edges.push_back({state, t->to_state, {}});
            edges[e].transitions.push_back(t);
        }
    }
    return edges;
}

std::string transition_label(const Transition& t) {
    std::string label =
        t.symbol == 0 ? "\u03b5" : escaped(std::string_view(reinterpret_cast<const char*>(&t.symbol), 1));
    const char rest[] = {',', ' ', t.cond1, ',', ' ', t.cond2, ' ', '/', ' ', t.action1, ',', ' ', t.action2};
    label.append(rest, sizeof rest);
    return label;
}

void write_drawing(const Machine& machine, Output& out) {
    // Top to bottom: dot keeps room for a self-loop's label beside its node
    // in this direction only.
    out_text(out,
             "digraph ctrsim {\n  node [shape=circle, fontname=\"Courier\"];\n  edge [fontname=\"Courier\", "
             "fontsize=12];\n");
    out_text(out, "  start [shape=point, style=invis];\n");
    for (int32_t i = 0; i < machine.num_states; ++i)
        out_text(out, "  " + node(i) + " [label=\"" + escaped(state_name(machine, i)) + "\"];\n");
    out_text(out, "  start -> " + node(machine.start_state) + ";\n");
    for (const DrawnEdge& edge : drawn_edges(machine)) {
        // \l ends each line flush left, so the lines of one edge align.
        std::string label;
        for (const Transition* t : edge.transitions) {
            label += transition_label(*t);
            label += "\\l";
        }
        out_text(out, "  " + node(edge.from) + " -> " + node(edge.to) + " [label=\"" + label + "\"];\n");
    }
    out_text(out, "}\n");
}
