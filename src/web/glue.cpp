// The functions that the page's worker calls in the core compiled to
// WebAssembly. Text comes in as (pointer, length) of UTF-8 bytes; every answer
// is left in one buffer, returned by pointer with its size from
// web_result_size(), and holds until the next call. Numbers that may pass
// 2^32 (steps) come in as doubles, exact up to 2^53.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/compare.h"
#include "check/outcome_text.h"
#include "check/test_list.h"
#include "common/output.h"
#include "dot/drawing.h"
#include "dot/layout.h"
#include "dot/tikz.h"
#include "lint/lint.h"
#include "machine/outcome.h"
#include "machine/selection.h"
#include "machine/simulator.h"
#include "reader/load.h"
#include "web/json.h"
#include "web/outcome_table.h"
#include "web/page_run.h"

namespace {

// A loaded description and what the page needs beside it: for each record
// (by its number) its line in the description and its row in the label of
// its drawn edge.
struct Session {
    Loaded loaded;
    std::vector<int32_t> lines;
    std::vector<uint32_t> rows;
};

std::string answer;
std::shared_ptr<Session> current;  // the description last analysed
std::shared_ptr<Session> run_session;
std::unique_ptr<PageRun> page_run;

const char* give(std::string text) {
    answer = std::move(text);
    return answer.data();
}

std::string_view bytes(const char* data, std::size_t size) { return {data, size}; }

uint64_t whole(double value) { return value <= 0 ? 0 : static_cast<uint64_t>(value); }

// ctrsim-lint's diagnostics: line and byte column from 1 (0 for the whole
// file), length in bytes, severity "error", "warning" or "note".
void write_diagnostics(std::string& out, std::string_view description) {
    json_key(out, "diagnostics");
    out += '[';
    for (const Diagnostic& d : lint_description(description)) {
        json_separate(out);
        out += '{';
        json_key(out, "line");
        json_number(out, d.line);
        json_key(out, "column");
        json_number(out, d.column);
        json_key(out, "length");
        json_number(out, d.length);
        json_key(out, "severity");
        json_string(out, severity_name(d.severity));
        json_key(out, "message");
        json_string(out, d.message);
        out += '}';
    }
    out += ']';
}

// {"line", "from", "to", "row"}: where a record is written and drawn.
void write_transition(std::string& out, const Session& session, const Transition* t) {
    const uint32_t n = transition_number(session.loaded.machine.records, t);
    out += '{';
    json_key(out, "line");
    json_number(out, static_cast<uint64_t>(session.lines[n]));
    json_key(out, "from");
    json_number(out, static_cast<uint64_t>(t->from_state));
    json_key(out, "to");
    json_number(out, static_cast<uint64_t>(t->to_state));
    json_key(out, "row");
    json_number(out, session.rows[n]);
    out += '}';
}

void write_machine(std::string& out, const Session& session) {
    const Machine& machine = session.loaded.machine;
    json_key(out, "start");
    json_number(out, static_cast<uint64_t>(machine.start_state));
    json_key(out, "states");
    out += '[';
    for (int32_t i = 0; i < machine.num_states; ++i) {
        json_separate(out);
        json_string(out, state_name(machine, i));
    }
    out += ']';
    json_key(out, "transitions");
    out += '[';
    for (uint32_t n = 0; n < machine.records.count; ++n) {
        json_separate(out);
        write_transition(out, session, transition_at(machine.records, n));
    }
    out += ']';
    json_key(out, "symbols");
    json_string(out, sorted_symbols(machine_symbols(machine)));
    std::string dot;
    Output drawing = string_output(dot);
    write_drawing(machine, drawing);
    out_flush(drawing);
    json_key(out, "dot");
    json_string(out, dot);
}

std::shared_ptr<Session> analyse(std::string_view description, std::string& cautions) {
    auto session = std::make_shared<Session>();
    Output listing = string_output(cautions);  // never written: not verbose
    Output caution_output = string_output(cautions);
    session->loaded = load_from_bytes(description, {&listing, &caution_output, false});
    out_flush(caution_output);
    if (!session->loaded.failure) {
        const Machine& machine = session->loaded.machine;
        session->lines.resize(machine.records.count);
        session->rows.resize(machine.records.count);
        for (uint32_t n = 0; n < machine.records.count; ++n)
            session->lines[n] = description_line(machine, transition_at(machine.records, n));
        for (const DrawnEdge& edge : drawn_edges(machine))
            for (std::size_t row = 0; row < edge.transitions.size(); ++row)
                session->rows[transition_number(machine.records, edge.transitions[row])] = static_cast<uint32_t>(row);
    }
    return session;
}

void write_failure(std::string& out, const std::optional<Failure>& failure) {
    json_key(out, "failure");
    if (!failure) {
        out += "null";
        return;
    }
    out += '{';
    json_key(out, "message");
    json_string(out, failure->message);
    json_key(out, "status");
    json_number(out, static_cast<uint64_t>(failure->status));
    out += '}';
}

void write_taken(std::string& out, const Session& session, const Transition* t) {
    json_key(out, "taken");
    if (t == nullptr) {
        out += "null";
        return;
    }
    write_transition(out, session, t);
}

// ctrsim-check's description of an outcome, with LOOP named.
std::string verdict_text(const Machine& machine, const Outcome& outcome, uint64_t max_steps) {
    const std::string why = describe(machine, outcome, max_steps);
    return outcome.verdict == Verdict::loop ? "LOOP: " + why : why;
}

// Quiet runs go by the selection tables and strides, as ctrsim-check's do;
// they are built once a machine is first run, not at every keystroke.
Machine& selected(Machine& machine) {
    if (!machine.selection.built) build_selection(machine);
    return machine;
}

std::string error_answer(std::string_view message) {
    std::string out = "{";
    json_key(out, "error");
    json_string(out, message);
    return out + "}";
}

}  // namespace

extern "C" {

std::size_t web_result_size() { return answer.size(); }

// Loads a description as ctrsim would and keeps it for the runs that follow.
const char* web_analyse(const char* text, std::size_t size) {
    std::string cautions;
    current = analyse(bytes(text, size), cautions);
    std::string out = "{";
    json_key(out, "loaded");
    out += current->loaded.failure ? "false" : "true";
    write_failure(out, current->loaded.failure);
    json_key(out, "cautions");
    json_string(out, cautions);
    write_diagnostics(out, bytes(text, size));
    if (!current->loaded.failure) write_machine(out, *current);
    return give(out + "}");
}

// ctrsim-lint's diagnostics of a text alone: for the reference machine.
const char* web_lint(const char* text, std::size_t size) {
    std::string out = "{";
    write_diagnostics(out, bytes(text, size));
    return give(out + "}");
}

// Starts a run of `input` on the description last analysed.
const char* web_run_start(const char* input, std::size_t size, double max_steps) {
    page_run.reset();
    if (!current || current->loaded.failure) return give(error_answer("the machine does not load"));
    if (size > max_page_input)
        return give(error_answer("ctrsim runs at most 128 bytes of a line as one string; this one has " +
                                 std::to_string(size)));
    run_session = current;
    selected(current->loaded.machine);
    page_run = std::make_unique<PageRun>(start_page_run(
        std::shared_ptr<const Machine>(current, &current->loaded.machine), bytes(input, size), whole(max_steps)));
    return give("{}");
}

const char* web_run_more(double slice) {
    if (!page_run) return give(error_answer("no run"));
    const bool done = continue_page_run(*page_run, whole(slice));
    std::string out = "{";
    json_key(out, "done");
    out += done ? "true" : "false";
    json_key(out, "steps");
    json_number(out, page_steps(*page_run));
    return give(out + "}");
}

// The outcome of the finished run: its steps, ACCEPT, REJECT, LOOP or
// UNKNOWN, and the verdict with its reason.
const char* web_run_result() {
    if (!page_run || !page_run->outcome) return give(error_answer("no finished run"));
    const Outcome& outcome = *page_run->outcome;
    std::string out = "{";
    json_key(out, "steps");
    json_number(out, outcome.run.steps);
    json_key(out, "halted");
    out += outcome.run.halted ? "true" : "false";
    json_key(out, "outcome");
    json_string(out, verdict_name(outcome.verdict));
    json_key(out, "verdict");
    json_string(out, verdict_text(*page_run->machine, outcome, page_run->max_steps));
    return give(out + "}");
}

// Configuration `step` of the run, with the transition that led to it.
const char* web_config(double step) {
    if (!page_run) return give(error_answer("no run"));
    const uint64_t at = whole(step) < page_steps(*page_run) ? whole(step) : page_steps(*page_run);
    const PageStep found = page_step(*page_run, at);
    std::string out = "{";
    json_key(out, "step");
    json_number(out, at);
    json_key(out, "state");
    json_number(out, static_cast<uint64_t>(found.at.state));
    json_key(out, "name");
    json_string(out, state_name(*page_run->machine, found.at.state));
    json_key(out, "unread");
    json_string(out, found.at.unread);
    json_key(out, "c1");
    json_number(out, found.at.c1);
    json_key(out, "c2");
    json_number(out, found.at.c2);
    write_taken(out, *run_session, found.taken);
    return give(out + "}");
}

// Lines [from, to) of the trace, as plain bytes.
const char* web_trace(double from, double to) {
    std::string text;
    if (page_run) {
        Output out = string_output(text);
        write_page_trace(*page_run, whole(from), whole(to), out);
        out_flush(out);
    }
    return give(std::move(text));
}

// ctrsim-dot --format tikz of the description last analysed, placed by
// `layout`: Graphviz's plain output for its drawing, laid out in the page.
const char* web_tikz(const char* layout_text, std::size_t layout_size, int standalone) {
    if (!current || current->loaded.failure) return give(error_answer("the machine does not load"));
    const Machine& machine = current->loaded.machine;
    std::string error;
    const std::optional<Layout> layout = read_plain_layout(bytes(layout_text, layout_size), machine, error);
    if (!layout) return give(error_answer("Graphviz's layout: " + error));
    std::string tikz;
    Output out = string_output(tikz);
    write_tikz(machine, *layout, out, standalone != 0);
    out_flush(out);
    std::string answer_text = "{";
    json_key(answer_text, "tikz");
    json_string(answer_text, tikz);
    return give(answer_text + "}");
}

}  // extern "C"

namespace {

// Grades the `count` cases from case `first` (from 0) of "accept STRING" /
// "reject STRING" lines on the description last analysed, each run bounded
// by `max_steps`; with `sliced`, the answer also gives the number of cases
// in all, "cases".
const char* grade(std::string_view tests, uint64_t max_steps, uint64_t first, uint64_t count, bool sliced) {
    if (!current || current->loaded.failure) return give(error_answer("the machine does not load"));
    // Every malformed line first, as ctrsim-check reports them; then the
    // cases, read again.
    TestCase test;
    TestListError error;
    std::string errors;
    TestReader reader = read_tests_in(tests);
    for (TestRead read; (read = next_test(reader, test, error)) != TestRead::end;)
        if (read == TestRead::malformed)
            errors += (errors.empty() ? "line " : "\nline ") + std::to_string(error.line) + ", column " +
                      std::to_string(error.column) + ": " + error.message;
    if (!errors.empty()) return give(error_answer(errors));
    const Machine& machine = selected(current->loaded.machine);
    std::string out = "{";
    json_key(out, "results");
    out += '[';
    uint64_t passed = 0, graded = 0, cases = 0;
    reader = read_tests_in(tests);
    for (; next_test(reader, test, error) == TestRead::test; ++cases) {
        if (cases < first || cases - first >= count) continue;
        const Outcome outcome = run_to_outcome(machine, test.text, max_steps);
        const bool ok = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        passed += ok ? 1 : 0;
        ++graded;
        json_separate(out);
        out += '{';
        json_key(out, "line");
        json_number(out, static_cast<uint64_t>(test.line));
        json_key(out, "expected");
        json_string(out, test.expect_accept ? "ACCEPT" : "REJECT");
        json_key(out, "text");
        json_string(out, test.text);
        json_key(out, "got");
        json_string(out, verdict_text(machine, outcome, max_steps));
        json_key(out, "passed");
        out += ok ? "true" : "false";
        out += '}';
    }
    out += ']';
    json_key(out, "passed");
    json_number(out, passed);
    json_key(out, "failed");
    json_number(out, graded - passed);
    if (sliced) {
        json_key(out, "cases");
        json_number(out, cases);
    }
    return give(out + "}");
}

}  // namespace

extern "C" {

// Grades "accept STRING" / "reject STRING" lines on the description last
// analysed, each run bounded by `max_steps`.
const char* web_grade(const char* text, std::size_t size, double max_steps) {
    return grade(bytes(text, size), whole(max_steps), 0, UINT64_MAX, false);
}

// The same for the `count` cases from case `first`, with the number of
// cases in all: the page grades in slices and reports progress between them.
const char* web_grade_slice(const char* text, std::size_t size, double max_steps, double first, double count) {
    return grade(bytes(text, size), whole(max_steps), whole(first), whole(count), true);
}

}  // extern "C"

namespace {

// What a comparison of the description last analysed needs beside it: the
// reference loaded with its selection tables, the alphabet (the symbols of
// both machines when none is given) and the number of strings; or the
// answer that refuses it.
struct CompareSetup {
    Loaded reference;
    std::string alphabet;
    uint64_t strings = 0;
    std::string refusal;
};

std::unique_ptr<CompareSetup> set_up_compare(std::string_view reference_text, std::string_view alphabet_text,
                                             std::size_t length) {
    auto setup = std::make_unique<CompareSetup>();
    if (!current || current->loaded.failure) {
        setup->refusal = error_answer("the machine does not load");
        return setup;
    }
    std::string ignored;
    Output sink = string_output(ignored);
    setup->reference = load_from_bytes(reference_text, {&sink, &sink, false});
    if (setup->reference.failure) {
        setup->refusal = error_answer("The reference machine does not load: " + setup->reference.failure->message);
        return setup;
    }
    selected(setup->reference.machine);
    const Machine& description = selected(current->loaded.machine);
    setup->alphabet = sorted_symbols(!alphabet_text.empty()
                                         ? std::string(alphabet_text)
                                         : machine_symbols(setup->reference.machine) + machine_symbols(description));
    if (length > max_page_input || !count_strings(setup->alphabet.size(), length, setup->strings))
        setup->refusal = error_answer("too many strings up to length " + std::to_string(length) + " to compare");
    return setup;
}

// The first difference found, with both machines' verdicts on it.
void write_counterexample(std::string& out, const CompareSetup& setup, const Comparison& found, uint64_t steps) {
    if (found.differences.empty()) return;
    const Machine& description = current->loaded.machine;
    const Machine& reference = setup.reference.machine;
    const std::string& text = found.differences.front();
    json_key(out, "counterexample");
    json_string(out, text);
    json_key(out, "reference");
    json_string(out, verdict_text(reference, run_to_outcome(reference, text, steps), steps));
    json_key(out, "machine");
    json_string(out, verdict_text(description, run_to_outcome(description, text, steps), steps));
}

ComparePlan plan_of(const CompareSetup& setup, std::size_t length, uint64_t steps) {
    return {setup.reference.machine, current->loaded.machine, setup.alphabet, length, steps, false, 1};
}

}  // namespace

extern "C" {

// Compares the description last analysed with `reference` on every string
// over `alphabet` (empty: the symbols of both machines) up to `max_length`
// symbols, and answers with the first string, in length-then-byte order, on
// which their outcomes differ.
const char* web_compare(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                        std::size_t alphabet_size, double max_length, double max_steps) {
    const std::size_t length = static_cast<std::size_t>(whole(max_length));
    const auto setup =
        set_up_compare(bytes(reference_text, reference_size), bytes(alphabet_text, alphabet_size), length);
    if (!setup->refusal.empty()) return give(setup->refusal);
    const uint64_t steps = whole(max_steps);
    const Comparison found = compare_sharing_prefixes(plan_of(*setup, length, steps));
    std::string out = "{";
    json_key(out, "alphabet");
    json_string(out, setup->alphabet);
    json_key(out, "strings");
    json_number(out, found.strings);
    json_key(out, "undecided");
    json_number(out, found.undecided);
    json_key(out, "same");
    out += found.differences.empty() ? "true" : "false";
    write_counterexample(out, *setup, found, steps);
    return give(out + "}");
}

// What the page needs to share a comparison among workers, or the answer
// that web_compare would give to refuse it: the alphabet, its bytes as
// numbers, and the number of strings up to `max_length`.
const char* web_compare_plan(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                             std::size_t alphabet_size, double max_length) {
    const auto setup = set_up_compare(bytes(reference_text, reference_size), bytes(alphabet_text, alphabet_size),
                                      static_cast<std::size_t>(whole(max_length)));
    if (!setup->refusal.empty()) return give(setup->refusal);
    std::string out = "{";
    json_key(out, "alphabet");
    json_string(out, setup->alphabet);
    json_key(out, "symbols");
    out += '[';
    for (const char symbol : setup->alphabet) {
        json_separate(out);
        json_number(out, static_cast<unsigned char>(symbol));
    }
    out += ']';
    json_key(out, "strings");
    json_number(out, setup->strings);
    return give(out + "}");
}

// The comparison of web_compare restricted to the strings that begin with
// `prefix` (compare_below): "lengths", for each length from 0 to the last
// compared, the strings compared and those undecided; and the first
// difference, with its length, when there is one.
const char* web_compare_below(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                              std::size_t alphabet_size, const char* prefix, std::size_t prefix_size, double max_length,
                              double max_steps) {
    const std::size_t length = static_cast<std::size_t>(whole(max_length));
    const auto setup =
        set_up_compare(bytes(reference_text, reference_size), bytes(alphabet_text, alphabet_size), length);
    if (!setup->refusal.empty()) return give(setup->refusal);
    const uint64_t steps = whole(max_steps);
    const Comparison found = compare_below(plan_of(*setup, length, steps), bytes(prefix, prefix_size));
    std::string out = "{";
    json_key(out, "lengths");
    out += '[';
    for (const LengthTotals& totals : found.lengths) {
        json_separate(out);
        out += '[';
        json_number(out, totals.strings);
        out += ',';
        json_number(out, totals.undecided);
        out += ']';
    }
    out += ']';
    if (!found.differences.empty()) {
        json_key(out, "difference_length");
        json_number(out, found.differences.front().size());
    }
    write_counterexample(out, *setup, found, steps);
    return give(out + "}");
}

// The outcome of every string over `alphabet` up to `max_length` symbols on
// the description last analysed, one byte a string (outcome_table.h); empty
// when the machine does not load or the strings are more than `max_strings`.
const char* web_table(const char* alphabet_text, std::size_t alphabet_size, double max_length, double max_steps,
                      double max_strings) {
    const std::size_t length = static_cast<std::size_t>(whole(max_length));
    uint64_t strings = 0;
    if (!current || current->loaded.failure || length > max_page_input ||
        !count_strings(alphabet_size, length, strings) || strings > whole(max_strings))
        return give("");
    const std::vector<uint8_t> table =
        outcome_table(selected(current->loaded.machine), sorted_symbols(std::string(alphabet_text, alphabet_size)),
                      length, whole(max_steps));
    return give(std::string(table.begin(), table.end()));
}

// The outcome of one string on the description last analysed, ended at its
// first zero byte as ctrsim's input loop and web_run_start end it.
const char* web_outcome(const char* input, std::size_t size, double max_steps) {
    if (!current || current->loaded.failure) return give(error_answer("the machine does not load"));
    const Machine& machine = selected(current->loaded.machine);
    const std::string_view text = bytes(input, size);
    const Outcome outcome = run_to_outcome(machine, text.substr(0, text.find('\0')), whole(max_steps));
    std::string out = "{";
    json_key(out, "outcome");
    json_string(out, verdict_name(outcome.verdict));
    json_key(out, "verdict");
    json_string(out, verdict_text(machine, outcome, whole(max_steps)));
    return give(out + "}");
}

}  // extern "C"
