/*
 * Runs a machine again to record its configurations as text, each with the description line of the
 * transition taken. trace_lines collects them in memory up to the limit, and write_trace prints
 * them and counts the remainder.
 */
#include "check/trace_lines.h"

#include <algorithm>

#include "machine/simulator.h"
#include "machine/stepping.h"

std::vector<TraceLine> trace_lines(const Machine& machine, std::string_view input, uint64_t steps, bool terminal) {
    std::vector<TraceLine> lines;
    std::string text;
    Output text_out = string_output(text);
    text_out.terminal = terminal;
    const auto add = [&](const Configuration& at, const Transition* taken) {
        text.clear();
        print_ID(machine, text_out, at.state, at.unread, at.c1, at.c2);
        // The flush must come before the newline is removed, so that the whole line is in `text`.
        // The buffer is cleared and reused for each configuration.
        out_flush(text_out);
        text.pop_back();  // the newline
        lines.push_back({text, taken == nullptr ? 0 : description_line(machine, taken)});
    };
    add({machine.start_state, input, 0, 0}, nullptr);
    run_steps(machine, input, std::min(steps, shown_steps), [&](const Configuration& at, const Transition* taken) {
        add(at, taken);
        return true;
    });
    return lines;
}

std::string trace_line_text(const TraceLine& line) {
    return line.line == 0 ? line.configuration : line.configuration + "  (line " + std::to_string(line.line) + ")";
}

void write_trace(Output& out, const Machine& machine, std::string_view input, uint64_t steps) {
    for (const TraceLine& line : trace_lines(machine, input, steps, out.terminal))
        out_text(out, trace_line_text(line) + "\n");
    // For 2500 steps this prints "... 1500 more steps"; at exactly 1000 nothing is added.
    if (steps > shown_steps) out_text(out, "... " + std::to_string(steps - shown_steps) + " more steps\n");
}
