// ctrsim-dot DESCRIPTION: writes the machine as a Graphviz drawing.
#include "check/refusal.h"
#include "common/exit_status.h"
#include "common/output.h"
#include "dot/drawing.h"

namespace {

int draw(int argc, char** argv) {
    set_write_error_status(exit_usage);
    if (argc != 2) end_with({"Usage: ctrsim-dot DESCRIPTION\n", exit_usage});
    MachineOrRefusal loaded = load_or_refuse(argv[1], standard_error());
    if (loaded.refusal) end_with(loaded.refusal->failure);
    write_drawing(loaded.machine, standard_output());
    return exit_passed;
}

}  // namespace

int main(int argc, char** argv) { run_program(draw, argc, argv); }
