// ctrsim-dot [--format dot|tikz] [--layout PLAIN] [--standalone] DESCRIPTION
// ctrsim-dot --trace STRING [--standalone] DESCRIPTION
// ctrsim-dot --help | --version
// The machine as a Graphviz drawing or a TikZ picture, or one run of it as
// a LaTeX table.
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/refusal.h"
#include "common/command_line.h"
#include "common/exit_status.h"
#include "common/help.h"
#include "common/output.h"
#include "common/read_file.h"
#include "dot/drawing.h"
#include "dot/graphviz.h"
#include "dot/layout.h"
#include "dot/tikz.h"
#include "dot/trace_table.h"

namespace {

// Turns one command line into one output: the options are checked, the description is loaded, and
// then one of three branches writes a trace table, a TikZ picture or a DOT drawing. Conflicts
// between options are settled before the description is loaded, so the branches can rely on a
// valid combination. Only the TikZ branch needs a layout, read from a file or obtained by running
// dot on the same drawing that the DOT branch prints. The code after a call to usage_error or
// end_with relies on that call not returning.
constexpr std::string_view usage =
    "Usage: ctrsim-dot [--format dot|tikz] [--layout PLAIN] [--standalone] DESCRIPTION\n"
    "       ctrsim-dot --trace STRING [--standalone] DESCRIPTION\n"
    "       ctrsim-dot --help | --version\n";

// Printed below the usage with a blank line between. The option list is separate from rules, so a
// new option has to be added to both.
constexpr std::string_view help_text =
    "Writes the machine of DESCRIPTION on standard output as a Graphviz drawing\n"
    "(DOT) or a TikZ picture, or the run of STRING on it as a LaTeX table:\n"
    "  ctrsim-dot m.ctr | dot -Tsvg > m.svg\n"
    "  ctrsim-dot --format tikz --standalone m.ctr > m.tex && pdflatex m.tex\n"
    "\n"
    "  --format dot|tikz  the drawing (the default), or a tikzpicture for TikZ's\n"
    "                     automata library placed as Graphviz's dot lays it out\n"
    "  --layout PLAIN     the layout from the file PLAIN (dot -Tplain of the\n"
    "                     drawing) instead of running dot\n"
    "  --standalone       a whole LaTeX document, for pdflatex\n"
    "  --trace STRING     the run of STRING as a LaTeX tabular\n"
    "  --help             this help\n"
    "  --version          the version\n"
    "\n"
    "Exit status:\n"
    "  0  the drawing, picture or table was written\n"
    "  2  a usage error, a file that cannot be read or written, or Graphviz's dot\n"
    "     that cannot be run or fails\n"
    "  3  the description does not load\n"
    "\n"
    "The manual page ctrsim-dot(1) says more: man ctrsim-dot\n";

// ctrsim runs at most this many bytes of a line as one string.
constexpr std::size_t longest_string = 128;

constexpr std::string_view program = "ctrsim-dot";

// An option added here also needs a branch in parse_command_line, or it is accepted and then
// ignored.
constexpr OptionRule rules[] = {
    {"--format", Takes::any_value},
    {"--layout", Takes::value, "a file name"},
    {"--trace", Takes::any_value},  // the empty string is a run too
    {"--standalone"},
};

// The pointers borrow the arguments' text without copying it, so that text must outlive the
// parser's local vector.
struct Options {
    const char* description = nullptr;
    bool tikz = false;
    const char* layout = nullptr;
    // Null means no --trace, while an empty string asks for the run of the empty string, so test
    // the pointer and not the text.
    const char* trace = nullptr;
    bool standalone = false;
};

// The later of two options read, the one a conflict is told at.
const Argument* later(const Argument* a, const Argument* b) { return a > b ? a : b; }

// A usage error unless exactly one DESCRIPTION is given, --trace goes with
// neither --format nor --layout and is not longer than ctrsim runs, and
// --layout and --standalone go with --format tikz (--standalone also with
// --trace).
Options parse_command_line(int argc, char** argv) {
    const std::vector<Argument> arguments = read_arguments(program, argc, argv, rules);
    Options options;
    // These point into the one vector of arguments, which is what lets later compare positions by
    // address.
    const Argument *format = nullptr, *layout = nullptr, *trace = nullptr, *standalone = nullptr;
    std::size_t descriptions = 0;
    for (const Argument& arg : arguments) {
        if (!arg.option) {
            // A second DESCRIPTION overwrites the first; the count is what gets it refused below.
            options.description = arg.value.data();
            ++descriptions;
        } else if (named(arg, "--format")) {
            options.tikz = word_argument(program, arg, {std::pair{std::string_view("dot"), false}, {"tikz", true}});
            // Set for --format dot too, so --trace refuses even the default when it is spelled
            // out.
            format = &arg;
        } else if (named(arg, "--layout")) {
            options.layout = arg.value.data();
            layout = &arg;
        } else if (named(arg, "--trace")) {
            options.trace = arg.value.data();
            trace = &arg;
        } else if (named(arg, "--standalone")) {
            options.standalone = true;
            standalone = &arg;
        }
    }
    if (trace) {
        for (const Argument* other : {format, layout}) {
            if (!other) continue;
            // For "--trace ab --format tikz" the later one is --format, so the message is told at
            // --format and says "not with --trace".
            const Argument* second = later(trace, other);
            const Argument* first = second == trace ? other : trace;
            usage_error(program, second->written, "not with " + std::string(first->option->name));
        }
        // A string of 128 bytes passes, one of 129 is refused.
        if (trace->value.size() > longest_string)
            usage_error(program, trace->written,
                        "at most " + std::to_string(longest_string) + " bytes (the longest line ctrsim runs), " +
                            std::to_string(trace->value.size()) + " given");
    }
    if (layout && !options.tikz) usage_error(program, layout->written, "needs --format tikz");
    if (standalone && !options.tikz && !trace)
        usage_error(program, standalone->written, "needs --format tikz or --trace");
    // Checked after the options, so a conflict among them is reported before a missing
    // DESCRIPTION.
    if (descriptions == 0) usage_error(program, "no DESCRIPTION given");
    if (descriptions > 1) usage_error(program, "expected one DESCRIPTION, got " + counted(descriptions, "file"));
    return options;
}

// The layout from the file given, else from Graphviz's dot.
Layout layout_of(const Machine& machine, const char* file) {
    std::string plain;
    // Names the origin of the layout in the error for a malformed one; a given file replaces it.
    std::string source = "Graphviz's layout";
    if (file != nullptr) {
        if (!read_file(file, plain))
            end_with({"ctrsim-dot: cannot read " + std::string(file) + ": " + std::strerror(errno) + "\n", exit_usage});
        source = file;
    } else {
        std::string drawing;
        Output out = string_output(drawing);
        write_drawing(machine, out);
        // The drawing has to be complete in the string before dot receives it.
        out_flush(out);
        if (const std::optional<Failure> failure = run_dot_plain(drawing, plain)) end_with(*failure);
    }
    std::string error;
    std::optional<Layout> layout = read_plain_layout(plain, machine, error);
    if (!layout) end_with({"ctrsim-dot: " + source + ": " + error + "\n", exit_usage});
    // Moved out because returning the optional's content by name would copy its vectors.
    return std::move(*layout);
}

int draw(int argc, char** argv) {
    set_write_error_status(exit_usage);
    // Comes before the parsing, which would refuse --help for lack of a DESCRIPTION.
    answer_help_or_version(argc, argv, program, std::string(usage) + "\n" + std::string(help_text));
    const Options options = parse_command_line(argc, argv);
    MachineOrRefusal loaded = load_or_refuse(options.description, standard_error());
    if (loaded.refusal) end_with(loaded.refusal->failure);
    // Refers into loaded, which must stay alive until the output is written.
    const Machine& machine = loaded.machine;
    if (options.trace != nullptr)
        write_trace_table(machine, options.trace, standard_output(), options.standalone);
    else if (options.tikz)
        write_tikz(machine, layout_of(machine, options.layout), standard_output(), options.standalone);
    else
        write_drawing(machine, standard_output());
    return exit_passed;
}

}  // namespace

// Reaching the end of main would give status 0, so draw's status has to leave through run_program.
int main(int argc, char** argv) { run_program(draw, argc, argv); }
