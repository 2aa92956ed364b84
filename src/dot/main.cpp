// ctrsim-dot DESCRIPTION: writes the machine as a Graphviz drawing.
#include <string>
#include <string_view>

#include "check/refusal.h"
#include "common/exit_status.h"
#include "common/help.h"
#include "common/output.h"
#include "dot/drawing.h"

namespace {

constexpr std::string_view usage_text = "Usage: ctrsim-dot DESCRIPTION\n       ctrsim-dot --help | --version\n";

constexpr std::string_view help_text =
    "Writes the machine of DESCRIPTION as a Graphviz drawing (DOT) on standard output:\n"
    "  ctrsim-dot m.ctr | dot -Tsvg > m.svg\n"
    "\n"
    "  --help     this help\n"
    "  --version  the version\n"
    "\n"
    "Exit status:\n"
    "  0  the drawing was written\n"
    "  2  a usage error, or a file that cannot be read or written\n"
    "  3  the description does not load\n"
    "\n"
    "The manual page ctrsim-dot(1) says more: man ctrsim-dot\n";

int draw(int argc, char** argv) {
    set_write_error_status(exit_usage);
    answer_help_or_version(argc, argv, "ctrsim-dot", std::string(usage_text) + "\n" + std::string(help_text));
    if (argc != 2 || std::string_view(argv[1]).starts_with("--")) end_with({std::string(usage_text), exit_usage});
    MachineOrRefusal loaded = load_or_refuse(argv[1], standard_error());
    if (loaded.refusal) end_with(loaded.refusal->failure);
    write_drawing(loaded.machine, standard_output());
    return exit_passed;
}

}  // namespace

int main(int argc, char** argv) { run_program(draw, argc, argv); }
