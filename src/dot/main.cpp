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

#include "check/refusal.h"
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

// Turns the command line into one of three outputs: a Graphviz drawing, a TikZ picture or a LaTeX
// table of one run. draw answers help and version, parses the options, loads the machine and picks
// the writer. Only the TikZ picture needs a layout, which layout_of reads from a file or gets by
// passing the Graphviz drawing to dot. Each check that fails hands its message and exit status to
// end_with, so the code after it relies on the check having passed.
constexpr std::string_view usage =
    "Usage: ctrsim-dot [--format dot|tikz] [--layout PLAIN] [--standalone] DESCRIPTION\n"
    "       ctrsim-dot --trace STRING [--standalone] DESCRIPTION\n"
    "       ctrsim-dot --help | --version\n";

// draw joins this to the usage and a blank line, so the synopsis is not repeated here.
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

// The pointers are null when not given and otherwise point into argv, so nothing here is owned. An
// empty --trace value is not null: it asks for the run of the empty string.
struct Options {
    const char* description = nullptr;
    bool tikz = false;
    // Tells "--format dot" from the default, which leaves tikz false as well; valid needs the
    // difference to refuse a format next to --trace.
    bool format_given = false;
    const char* layout = nullptr;
    const char* trace = nullptr;
    bool standalone = false;
};

// A trace excludes --format and --layout but may be standalone; a drawing takes --layout or
// --standalone only as TikZ. So "--layout p m.ctr" is refused, and "--format tikz --layout p
// m.ctr" passes.
bool valid(const Options& o) {
    if (o.description == nullptr) return false;
    if (o.trace != nullptr) return !o.format_given && o.layout == nullptr;
    return o.tikz || (o.layout == nullptr && !o.standalone);
}

// Options take their value as the next argument or after "=".
Options parse_command_line(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Whatever does not begin with two dashes is the description, even "-v" or an empty
        // argument; a second one is a usage error.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (options.description != nullptr) end_with({std::string(usage), exit_usage});
            options.description = argv[i];
            continue;
        }
        // Only the first "=" separates: "--trace=a=b" has it at 7, so the name is "--trace" and
        // the value "a=b". Without one, equals is npos and substr gives the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (name == "--standalone" && equals == std::string_view::npos) {
            options.standalone = true;
            continue;
        }
        // The next argument is taken whatever it looks like: "--trace --standalone" traces the
        // string "--standalone". A repeated option overwrites the earlier value.
        const char* value = nullptr;
        if (equals != std::string_view::npos)
            value = argv[i] + equals + 1;
        else if (i + 1 < argc)
            value = argv[++i];
        else
            end_with({std::string(usage), exit_usage});
        // A format other than these two fails this test and falls through to the usage error at
        // the end, as do unknown names and "--standalone=x".
        if (name == "--format" && (std::strcmp(value, "dot") == 0 || std::strcmp(value, "tikz") == 0)) {
            options.tikz = std::strcmp(value, "tikz") == 0;
            options.format_given = true;
        } else if (name == "--layout") {
            options.layout = value;
        } else if (name == "--trace") {
            options.trace = value;
        } else {
            end_with({std::string(usage), exit_usage});
        }
    }
    if (!valid(options)) end_with({std::string(usage), exit_usage});
    return options;
}

// The layout from the file given, else from Graphviz's dot.
Layout layout_of(const Machine& machine, const char* file) {
    std::string plain;
    std::string source = "Graphviz's layout";
    if (file != nullptr) {
        if (!read_file(file, plain))
            end_with({"ctrsim-dot: cannot read " + std::string(file) + ": " + std::strerror(errno) + "\n", exit_usage});
        // An error in the layout then names the user's file instead of Graphviz.
        source = file;
    } else {
        std::string drawing;
        Output out = string_output(drawing);
        write_drawing(machine, out);
        // The drawing must be complete in the string before dot is given it.
        out_flush(out);
        if (const std::optional<Failure> failure = run_dot_plain(drawing, plain)) end_with(*failure);
    }
    std::string error;
    std::optional<Layout> layout = read_plain_layout(plain, machine, error);
    if (!layout) end_with({"ctrsim-dot: " + source + ": " + error + "\n", exit_usage});
    return std::move(*layout);
}

int draw(int argc, char** argv) {
    // Comes first so that it also covers writing the help or version text.
    set_write_error_status(exit_usage);
    // Must precede parse_command_line, which knows neither --help nor --version and would end with
    // a usage error.
    answer_help_or_version(argc, argv, "ctrsim-dot", std::string(usage) + "\n" + std::string(help_text));
    const Options options = parse_command_line(argc, argv);
    // Counts bytes, not letters: 128 pass and 129 are refused, before the description is even
    // opened.
    if (options.trace != nullptr && std::strlen(options.trace) > longest_string)
        end_with({"ctrsim-dot: ctrsim runs at most 128 bytes as one string; this one has " +
                      std::to_string(std::strlen(options.trace)) + "\n",
                  exit_usage});
    MachineOrRefusal loaded = load_or_refuse(options.description, standard_error());
    if (loaded.refusal) end_with(loaded.refusal->failure);
    // A reference into loaded, which has to live until the writers are done.
    const Machine& machine = loaded.machine;
    // For TikZ the layout is computed as an argument, so a failing dot ends the program before
    // write_tikz starts.
    if (options.trace != nullptr)
        write_trace_table(machine, options.trace, standard_output(), options.standalone);
    else if (options.tikz)
        write_tikz(machine, layout_of(machine, options.layout), standard_output(), options.standalone);
    else
        write_drawing(machine, standard_output());
    return exit_passed;
}

}  // namespace

int main(int argc, char** argv) { run_program(draw, argc, argv); }
