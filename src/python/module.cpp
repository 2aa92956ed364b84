// ctrsim._core: the C++ core as the Python package ctrsim uses it. Text
// passes as bytes both ways; the package (ctrsim/__init__.py) makes records
// of the tuples and decodes the bytes.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/compare.h"
#include "check/options.h"
#include "check/outcome_text.h"
#ifdef CTRSIM_PROVER
#include "check/proof_run.h"
#endif
#include "check/refusal.h"
#include "check/report.h"
#include "common/escape.h"
#include "common/output.h"
#include "dot/drawing.h"
#include "dot/graphviz.h"
#include "dot/layout.h"
#include "dot/tikz.h"
#include "lint/lint.h"
#include "machine/selection.h"
#include "python/grade_call.h"
#include "python/loaded.h"
#include "python/stop_on_signal.h"
#include "python/tracer.h"

namespace py = pybind11;

namespace {

py::list diagnostic_list(const std::vector<Diagnostic>& diagnostics) {
    py::list list;
    for (const Diagnostic& d : diagnostics)
        list.append(py::make_tuple(d.line, d.column, d.length, severity_name(d.severity), d.message));
    return list;
}

// (machine or None, ctrsim's message, cautions, ctrsim-lint's diagnostics).
py::tuple load(const std::string& name, const py::bytes& text) {
    std::string cautions;
    Output caution_out = string_output(cautions);
    MachineOrRefusal loaded = load_bytes_or_refuse(name.c_str(), bytes_of(text), caution_out);
    // Flushed before the refusal is looked at, because both returns below hand over the cautions.
    out_flush(caution_out);
    if (loaded.refusal)
        return py::make_tuple(py::none(), py::bytes(refusal_message(*loaded.refusal)), py::bytes(cautions),
                              diagnostic_list(loaded.refusal->diagnostics));
    auto machine = std::make_shared<LoadedMachine>(LoadedMachine{std::move(loaded.machine), name});
    // The last change to the machine: the methods bound on it take it const, so a run can go on
    // without the GIL while other threads use the same object.
    build_selection(machine->machine);
    return py::make_tuple(machine, py::bytes(), py::bytes(cautions), py::list());
}

py::list states(const LoadedMachine& m) {
    py::list list;
    for (int32_t i = 0; i < m.machine.num_states; ++i) list.append(py::bytes(std::string(state_name(m.machine, i))));
    return list;
}

// (line, source, symbol, cond1, cond2, target, action1, action2), in file order.
py::list transitions(const LoadedMachine& m) {
    const Machine& machine = m.machine;
    py::list list;
    // Goes by record number, since the parser links the `next` chain newest line first.
    for (uint32_t n = 0; n < machine.records.count; ++n) {
        const Transition* t = transition_at(machine.records, n);
        // The parser stores 0 where two commas meet with no symbol between, which becomes empty
        // bytes here; the cast turns a value above 127 back into its one byte.
        const std::string symbol = t->symbol == 0 ? "" : std::string(1, static_cast<char>(t->symbol));
        list.append(py::make_tuple(description_line(machine, t),
                                   py::bytes(std::string(state_name(machine, t->from_state))), py::bytes(symbol),
                                   std::string(1, t->cond1), std::string(1, t->cond2),
                                   py::bytes(std::string(state_name(machine, t->to_state))), std::string(1, t->action1),
                                   std::string(1, t->action2)));
    }
    return list;
}

py::tuple run(const LoadedMachine& m, const py::bytes& input, uint64_t max_steps) {
    const std::string text = bytes_of(input);
    // The input is copied out of its Python object first, so the lambda uses no Python object
    // while the GIL is released. `text` has to outlive `outcome`, whose unread input is a view
    // into it.
    const Outcome outcome = without_gil([&] { return run_to_outcome(m.machine, text, max_steps); });
    return outcome_tuple(m.machine, outcome, max_steps);
}

std::string alphabet_of(const LoadedMachine& reference, const LoadedMachine& description,
                        const std::optional<py::bytes>& alphabet) {
    // A given alphabet replaces the machines' symbols entirely, even when it is empty bytes.
    // Otherwise both machines count, so that a symbol only the description uses is tried too: `ab`
    // and `bc` contribute a, b and c.
    return sorted_symbols(alphabet ? bytes_of(*alphabet)
                                   : machine_symbols(reference.machine) + machine_symbols(description.machine));
}

Options check_options(const LoadedMachine& reference, const LoadedMachine& description, uint64_t max_steps) {
    Options options;
    options.reference = reference.name.c_str();
    options.description = description.name.c_str();
    options.max_steps = max_steps;
    return options;
}

// None, or (string, the reference's outcome, the description's, ctrsim-check's words).
py::object compare(const LoadedMachine& description, const LoadedMachine& reference, std::size_t max_length,
                   const std::optional<py::bytes>& alphabet_given, uint64_t max_steps) {
    if (max_length > longest_string)
        throw py::value_error("max_length is at most " + std::to_string(longest_string) +
                              " (the longest line ctrsim runs)");
    const std::string alphabet = alphabet_of(reference, description, alphabet_given);
    uint64_t strings = 0;
    // The number of strings grows as a power of the length: 26 symbols at length 14 alone make
    // more than 64 bits can count.
    if (!count_strings(alphabet.size(), max_length, strings))
        throw py::value_error("too many strings up to length " + std::to_string(max_length) + " to count");
    const ComparePlan plan{reference.machine, description.machine, alphabet, max_length, max_steps, false, 1};
    // On the heap, so that the outcomes' views of the string stay where it is.
    struct Found {
        // A short std::string keeps its bytes inside the object itself, so moving a Found would
        // move them too and leave the `unread` views pointing at the old place.
        std::string text;
        Outcome expected{}, got{};
    };
    const std::unique_ptr<Found> found = without_gil([&]() -> std::unique_ptr<Found> {
        Comparison comparison = compare_sharing_prefixes(plan);
        if (comparison.differences.empty()) return nullptr;
        // Only the first difference is reported. Its text is moved to the heap before the two
        // runs, so the views they return point at its final place; both runs use the plan's step
        // limit.
        auto first = std::make_unique<Found>(Found{std::move(comparison.differences.front())});
        first->expected = run_to_outcome(reference.machine, first->text, max_steps);
        first->got = run_to_outcome(description.machine, first->text, max_steps);
        return first;
    });
    if (!found) return py::none();
    const Options options = check_options(reference, description, max_steps);
    const Report report{options, description.machine, &reference.machine};
    const CaseResult c{0, found->text, false, found->expected, found->got, CaseStatus::failed};
    return py::make_tuple(py::bytes(found->text), outcome_tuple(reference.machine, found->expected, max_steps),
                          outcome_tuple(description.machine, found->got, max_steps),
                          py::bytes(case_message(report, c)));
}

#ifdef CTRSIM_PROVER
// (verdict, every_string, words, difference, certificate, detail), as ctrsim-check --prove.
py::tuple prove(const LoadedMachine& description, const LoadedMachine& reference,
                const std::optional<py::bytes>& alphabet, uint64_t max_steps) {
    // The machine the method is called on is the description and the argument is the reference;
    // prove_for_report takes them in the opposite order.
    const Options options = check_options(reference, description, max_steps);
    Report report{options, description.machine, &reference.machine};
    report.alphabet = alphabet_of(reference, description, alphabet);
    const ProofResult proof =
        without_gil([&] { return prove_for_report(report, reference.machine, description.machine); });
    return py::make_tuple(proof.verdict, proof.every_string, py::bytes(proof.message), py::bytes(proof.counterexample),
                          py::bytes(proof.certificate), py::bytes(proof.detail));
}
#endif

// The dot text behind the dot, svg and tikz methods. `out` writes into `text`, so it is flushed
// before the string is returned.
std::string drawing(const LoadedMachine& m) {
    std::string text;
    Output out = string_output(text);
    write_drawing(m.machine, out);
    out_flush(out);
    return text;
}

// Drops one trailing newline from the message and throws a runtime_error, which pybind11 raises as
// RuntimeError.
[[noreturn]] void graphviz_failed(const Failure& failure) {
    std::string message = failure.message;
    if (!message.empty() && message.back() == '\n') message.pop_back();
    throw std::runtime_error(message);
}

py::bytes svg(const LoadedMachine& m) {
    std::string picture;
    if (const std::optional<Failure> failure = run_dot(drawing(m), "-Tsvg", picture)) graphviz_failed(*failure);
    return py::bytes(picture);
}

py::bytes tikz(const LoadedMachine& m, bool standalone) {
    std::string plain;
    // Graphviz only places things: its plain output is read back against the machine, and
    // write_tikz draws from the machine and that layout.
    if (const std::optional<Failure> failure = run_dot_plain(drawing(m), plain)) graphviz_failed(*failure);
    std::string error;
    const std::optional<Layout> layout = read_plain_layout(plain, m.machine, error);
    if (!layout) throw std::runtime_error("Graphviz's layout: " + error);
    std::string text;
    Output out = string_output(text);
    write_tikz(m.machine, *layout, out, standalone);
    out_flush(out);
    return py::bytes(text);
}

}  // namespace

// Needs the GIL, and the string that was run must still be alive: `at.unread` is a view, copied
// into bytes here.
py::tuple outcome_tuple(const Machine& machine, const Outcome& outcome, uint64_t max_steps) {
    const Configuration& at = outcome.run.end;
    return py::make_tuple(verdict_name(outcome.verdict), outcome.run.steps,
                          py::bytes(std::string(state_name(machine, at.state))), at.c1, at.c2,
                          py::bytes(std::string(at.unread)), py::bytes(describe(machine, outcome, max_steps)));
}

PYBIND11_MODULE(_core, module) {
    module.doc() = "The C++ core of ctrsim; use the package ctrsim";
    install_stop_on_signal();
    // without_gil turns Interrupted into the pending Python error itself; this translator covers
    // one that reaches pybind11 from work done outside it. Any other exception leaves the
    // translator again, and pybind11 offers it to the next one.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const Interrupted&) {
            // The signal handler's exception is already set.
        }
    });
#ifdef CTRSIM_PROVER
    // Lets Python ask before calling `prove`, which is bound below under the same macro.
    module.attr("prover") = true;
#else
    module.attr("prover") = false;
#endif
    module.def("load", &load);
    module.def("quoted", [](const py::bytes& text) { return py::bytes(quoted_bytes(bytes_of(text))); });
    module.def("lint", [](const py::bytes& text) { return diagnostic_list(lint_description(bytes_of(text))); });
    // The holder is the shared_ptr that load returns, so Python and a Tracer can own one machine
    // together. The class need only be registered by the time load is called, not when load is
    // bound.
    py::class_<LoadedMachine, std::shared_ptr<LoadedMachine>>(module, "Machine")
        .def("states", &states)
        .def("transitions", &transitions)
        .def("symbols", [](const LoadedMachine& m) { return py::bytes(sorted_symbols(machine_symbols(m.machine))); })
        .def("run", &run)
        .def("compare", &compare)
#ifdef CTRSIM_PROVER
        .def("prove", &prove)
#endif
        .def("dot", [](const LoadedMachine& m) { return py::bytes(drawing(m)); })
        .def("svg", &svg)
        .def("tikz", &tikz);
    // A Tracer is returned by value and moved into place before its first piece is read, when no
    // view into its `piece_` exists yet. It shares ownership of the machine, so Python may drop
    // the Machine meanwhile. The GIL stays held during `more`, and the batch bounds the work.
    py::class_<Tracer>(module, "Tracer")
        .def(py::init(
            [](const std::shared_ptr<LoadedMachine>& m, const py::bytes& line) { return Tracer(m, bytes_of(line)); }))
        .def("more", [](Tracer& t, std::size_t batch) { return py::bytes(t.more(batch)); });
    module.def("grade", [](std::string reference, std::vector<std::string> submissions,
                           std::optional<std::string> tests, std::optional<std::string> hidden_tests,
                           std::optional<std::string> alphabet, std::size_t max_length, uint64_t max_steps,
                           unsigned jobs, unsigned time_limit, bool all_or_nothing, bool prove, bool slow_fails) {
        // Filled by position: the order must follow GradeCall's fields, because swapping tests
        // with hidden_tests, or two of the flags, would still compile.
        return grade_call({std::move(reference), std::move(submissions), std::move(tests), std::move(hidden_tests),
                           std::move(alphabet), max_length, max_steps, jobs, time_limit, all_or_nothing, prove,
                           slow_fails});
    });
}
