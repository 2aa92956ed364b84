// ctrsim [-v|--verbose] FILE: loads a two-counter machine, then runs every
// line of standard input through it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "machine/selection.h"
#include "machine/simulator.h"
#include "reader/load.h"

namespace {

constexpr int max_input_length = 128;

struct CommandLine {
    bool verbose_flag = false;
    const char* path = nullptr;
};

CommandLine parse_command_line(int argc, char** argv) {
    CommandLine line;
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "-v") == 0 || std::strcmp(argv[1], "--verbose") == 0)) {
        line.verbose_flag = true;
        first = 2;
    }
    if (argc - first != 1) end_with({"Wrong number of command line arguments\n", 1});
    line.path = argv[first];
    return line;
}

// Reads at most 128 characters; a longer line is run in pieces.
bool read_input(char* the_input, bool verbose_flag) {
    Output& out = standard_output();
    if (verbose_flag) out_text(out, "Enter a string (ctrl-D to exit): ");
    if (out.each_line) out_flush(out);  // the prompt is seen before the read waits
    return std::fgets(the_input, max_input_length + 1, stdin) != nullptr;
}

void cut_at_newline(char* text) {
    while (*text != '\0' && *text != '\n') ++text;
    *text = '\0';
}

int run(int argc, char** argv) {
    const CommandLine line = parse_command_line(argc, argv);
    Machine machine = load_or_exit(line.path, line.verbose_flag);
    // A small machine's trace steps by the selection tables.
    build_small_selection(machine, trace_selection_moves);
    Output& out = standard_output();
    char the_input[max_input_length + 1];
    while (read_input(the_input, line.verbose_flag)) {
        cut_at_newline(the_input);
        out_text(out, simulate(machine, the_input, out, line.verbose_flag) ? "----ACCEPT\n" : "----REJECT\n");
    }
    out_text(out, "\n");
    if (std::ferror(stdin)) {
        // The newline above is kept, but a failed read is no end of input.
        end_with({"Error: cannot read standard input: " + std::string(std::strerror(errno)) + "\n", 1});
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { run_program(run, argc, argv); }
