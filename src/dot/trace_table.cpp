/*
 * Builds the table as one string and writes it out at the end, so that tex_document can wrap it
 * whole. The start configuration gets its row directly; the rows after it come from the callback
 * that run_steps calls with a configuration and the transition taken. The verdict closes the
 * table.
 */
#include "dot/trace_table.h"

#include <string>

#include "dot/tex.h"
#include "machine/stepping.h"

namespace {

void add_row(std::string& out, const Machine& machine, const Configuration& at, const Transition* taken) {
    out += "  $" + tex_state_name(state_name(machine, at.state)) + "$ & ";
    // With no input left the cell shows an epsilon rather than staying blank.
    out += at.unread.empty() ? "$\\varepsilon$" : "\\texttt{" + tex_typewriter(at.unread) + "}";
    out += " & " + std::to_string(at.c1) + " & " + std::to_string(at.c2) + " & ";
    // The start row has no transition, so its last cell is empty.
    if (taken != nullptr) out += std::to_string(description_line(machine, taken));
    out += " \\\\\n";
}

}  // namespace

void write_trace_table(const Machine& machine, std::string_view input, Output& out, bool standalone) {
    // The unread input is right-aligned, as in ctrsim's trace: in a
    // typewriter font its symbols then keep their columns.
    std::string table =
        "% A run of a two-counter machine, written by ctrsim-dot.\n"
        "\\begin{tabular}{lrrrr}\n"
        "  state & unread input & $c_1$ & $c_2$ & line \\\\\n"
        "  \\hline\n";
    add_row(table, machine, {machine.start_state, input, 0, 0}, nullptr);
    const Run run = run_steps(machine, input, table_steps, [&](const Configuration& at, const Transition* taken) {
        add_row(table, machine, at, taken);
        return true;
    });
    // The 5 spans the columns of "lrrrr" and must change with them.
    table += "  \\hline\n  \\multicolumn{5}{l}{";
    // Tested first, since a run cut off at table_steps has no verdict.
    if (!run.halted)
        table += "\\dots{} still running after " + std::to_string(table_steps) + " steps";
    else
        table += run.accepted ? "ACCEPT" : "REJECT";
    table += "}\n\\end{tabular}\n";
    out_text(out, standalone ? tex_document("", table) : table);
}
