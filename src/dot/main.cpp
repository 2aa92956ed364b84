// ctrsim-dot DESCRIPTION: writes the machine as a Graphviz drawing, one node
// per state and one edge per transition, labelled "symbol; conds / actions".
#include <cstdio>
#include <string>

#include "common/escape.h"
#include "common/output.h"
#include "driver/load.h"

namespace {

// Inside a quoted DOT string a backslash starts an escape, so a byte shown
// as \xHH needs its backslash doubled.
std::string escaped(std::string_view text) { return escape_bytes(text, "\\\\x"); }

// "a; =,> / +,-", with ε for a transition that reads nothing.
std::string edge_label(const Transition& t) {
    std::string label =
        t.symbol == 0 ? "\u03b5" : escaped(std::string_view(reinterpret_cast<const char*>(&t.symbol), 1));
    const char rest[] = {';', ' ', t.cond1, ',', t.cond2, ' ', '/', ' ', t.action1, ',', t.action2};
    label.append(rest, sizeof rest);
    return label;
}

void write_drawing(const Machine& m, Output& out) {
    out_text(out, "digraph ctrsim {\n  rankdir=LR;\n  node [shape=circle];\n");
    out_text(out, "  start [shape=point, style=invis];\n");
    for (int32_t i = 0; i < m.num_states; ++i)
        out_text(out, "  s" + std::to_string(i) + " [label=\"" + escaped(state_name(m, i)) + "\"];\n");
    out_text(out, "  start -> s" + std::to_string(m.start_state) + ";\n");
    for (int32_t i = 0; i < m.num_states; ++i)
        for (const Transition* t = m.transition_table[static_cast<std::size_t>(i)]; t != nullptr; t = t->next)
            out_text(out, "  s" + std::to_string(t->from_state) + " -> s" + std::to_string(t->to_state) + " [label=\"" +
                              edge_label(*t) + "\"];\n");
    out_text(out, "}\n");
}

int draw(int argc, char** argv) {
    if (argc != 2) end_with({"Usage: ctrsim-dot DESCRIPTION\n", 1});
    write_drawing(load_or_exit(argv[1]), standard_output());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { run_program(draw, argc, argv); }
