// ctrsim-dot DESCRIPTION: writes the machine as a Graphviz drawing.
#include "common/output.h"
#include "dot/drawing.h"
#include "reader/load.h"

namespace {

int draw(int argc, char** argv) {
    if (argc != 2) end_with({"Usage: ctrsim-dot DESCRIPTION\n", 1});
    write_drawing(load_or_exit(argv[1]), standard_output());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { run_program(draw, argc, argv); }
