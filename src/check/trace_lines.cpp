#include "check/trace_lines.h"

#include <algorithm>
#include <string>

#include "machine/simulator.h"
#include "machine/stepping.h"

void write_trace(Output& out, const Machine& machine, std::string_view input, uint64_t steps) {
    std::string line;
    Output line_out = string_output(line);
    line_out.terminal = out.terminal;
    const auto write_line = [&](const Configuration& at, const Transition* taken) {
        line.clear();
        print_ID(machine, line_out, at.state, at.unread, at.c1, at.c2);
        out_flush(line_out);
        line.pop_back();  // the newline
        if (taken != nullptr) line += "  (line " + std::to_string(description_line(machine, taken)) + ")";
        line += '\n';
        out_text(out, line);
    };
    write_line({machine.start_state, input, 0, 0}, nullptr);
    const uint64_t shown = std::min(steps, shown_steps);
    run_steps(machine, input, shown, [&](const Configuration& at, const Transition* taken) {
        write_line(at, taken);
        return true;
    });
    if (steps > shown) out_text(out, "... " + std::to_string(steps - shown) + " more steps\n");
}
