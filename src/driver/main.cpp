// ctrsim [-v|--verbose] FILE: loads a two-counter machine, then runs every
// line of standard input through it.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "common/tables.h"
#include "driver/load.h"
#include "machine/simulator.h"

namespace {

const char* parse_command_line(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "-v") == 0 || std::strcmp(argv[1], "--verbose") == 0)) {
        verbose_flag = 1;
        first = 2;
    }
    if (argc - first != 1) {
        std::fputs("Wrong number of command line arguments\n", stderr);
        end_program(1);
    }
    return argv[first];
}

// Reads at most 128 characters; a longer line is run in pieces.
bool read_input() {
    if (verbose_flag) out_text("Enter a string (ctrl-D to exit): ");
    out_flush_if_terminal();
    return std::fgets(the_input, sizeof the_input, stdin) != nullptr;
}

void cut_at_newline(char* text) {
    while (*text != '\0' && *text != '\n') ++text;
    *text = '\0';
}

}  // namespace

int main(int argc, char** argv) {
    load_description(parse_command_line(argc, argv));
    while (read_input()) {
        cut_at_newline(the_input);
        out_text(simulate(the_input) ? "----ACCEPT\n" : "----REJECT\n");
    }
    out_text("\n");
    if (std::ferror(stdin)) {
        // The newline above is kept, but a failed read is no end of input.
        std::fprintf(stderr, "Error: cannot read standard input: %s\n", std::strerror(errno));
        end_program(1);
    }
    end_program(0);
}
