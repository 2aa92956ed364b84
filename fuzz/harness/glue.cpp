// The page's glue, fuzzed natively (no Emscripten): the fuzzer's bytes give
// a description (field 0), an input line (1), a tests file (2), a reference
// (3), an alphabet (4) and a Graphviz layout (5), and in the header the step bound, the slice of
// steps per call, and the longest string compared (the first three also
// give the prefix of a comparison's share, as the page's workers take
// them). Every answer must be
// valid JSON and say what the native programs say on the same input:
// ctrsim's load failure and cautions, trace and configurations, and
// ctrsim-check's outcomes, grades and comparison. The page's quiet runs go
// by the selection tables and strides, its comparison shares prefixes; the
// answers expected here come from single steps by the transition lists and
// from every string run from the start.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/compare.h"
#include "check/outcome_text.h"
#include "check/test_list.h"
#include "fuzz_input.h"
#include "json_check.h"
#include "machine/stepping.h"
#include "reader/load.h"
#include "web/json.h"
#include "web/page_run.h"

extern "C" {
std::size_t web_result_size();
const char* web_analyse(const char* text, std::size_t size);
const char* web_lint(const char* text, std::size_t size);
const char* web_run_start(const char* input, std::size_t size, double max_steps);
const char* web_run_more(double slice);
const char* web_run_result();
const char* web_config(double step);
const char* web_trace(double from, double to);
const char* web_grade(const char* text, std::size_t size, double max_steps);
const char* web_compare(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                        std::size_t alphabet_size, double max_length, double max_steps);
const char* web_compare_plan(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                             std::size_t alphabet_size, double max_length);
const char* web_compare_below(const char* reference_text, std::size_t reference_size, const char* alphabet_text,
                              std::size_t alphabet_size, const char* prefix, std::size_t prefix_size, double max_length,
                              double max_steps);
const char* web_table(const char* alphabet_text, std::size_t alphabet_size, double max_length, double max_steps,
                      double max_strings);
const char* web_outcome(const char* input, std::size_t size, double max_steps);
const char* web_tikz(const char* layout_text, std::size_t layout_size, int standalone);
}

namespace {

// Limits the work of one input: check_compare shortens the strings until their number fits, while
// check_table passes the limit on to web_table.
constexpr uint64_t most_strings = 1000;

// The answer of the call just made (its size is known once it is made).
std::string text_answer(const char* data) { return {data, web_result_size()}; }

// The same, checked to be JSON.
std::string json_answer(const char* what, const char* data) {
    std::string text = text_answer(data);
    expect(valid_json(text), std::string(what) + " answers with no valid JSON: " + text.substr(0, 300));
    return text;
}

// The whole texts are compared but only the first 600 bytes of each are shown, so two long answers
// may look alike in the message and differ further on.
void expect_answer(const char* what, const std::string& got, const std::string& want) {
    expect(got == want, std::string(what) + ": the page says\n" + got.substr(0, 600) + "\nthe native programs\n" +
                            want.substr(0, 600));
}

std::string error_answer(std::string_view message) {
    std::string out = "{";
    json_key(out, "error");
    json_string(out, message);
    return out + "}";
}

// A machine without selection tables: its runs walk the transition lists.
Loaded load(std::string_view text, std::string* cautions) {
    std::string ignored;
    Output sink = string_output(cautions != nullptr ? *cautions : ignored);
    Loaded loaded = load_from_bytes(text, {&sink, &sink, false});
    // The caller reads cautions as soon as this returns, so what the sink still holds must reach
    // the string first.
    out_flush(sink);
    return loaded;
}

std::string verdict_text(const Machine& machine, const Outcome& outcome, uint64_t max_steps) {
    // Only a loop gets a word in front; for the other verdicts the text of describe stands as it
    // is.
    const std::string why = describe(machine, outcome, max_steps);
    return outcome.verdict == Verdict::loop ? "LOOP: " + why : why;
}

// The start of web_analyse's answer: whether it loads, ctrsim's failure
// and its cautions.
std::string analysis_head(const Loaded& loaded, const std::string& cautions) {
    // The object is left open on purpose: web_analyse goes on with more members, and main compares
    // only as many bytes as this head has.
    std::string out = "{";
    json_key(out, "loaded");
    out += loaded.failure ? "false" : "true";
    json_key(out, "failure");
    if (loaded.failure) {
        out += '{';
        json_key(out, "message");
        json_string(out, loaded.failure->message);
        json_key(out, "status");
        json_number(out, static_cast<uint64_t>(loaded.failure->status));
        out += '}';
    } else {
        out += "null";
    }
    json_key(out, "cautions");
    json_string(out, cautions);
    return out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    // Relies on the text being empty or ending in a line end, since end + 1 is where the next line
    // starts. Each piece keeps its line end, so joined pieces give the text back: "a\nbc\n"
    // becomes "a\n" and "bc\n".
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return lines;
}

void check_run(const Machine& plain, std::string_view line, uint64_t max_steps, uint64_t slice) {
    std::string answer = json_answer("web_run_start", web_run_start(line.data(), line.size(), double(max_steps)));
    // The size is taken before the cut at a zero byte, so a line of 200 bytes is refused even if
    // its string would end after three. Exactly 128 bytes still run.
    if (line.size() > 128) {
        expect(answer.starts_with("{\"error\":"), "a line over 128 bytes is run");
        return;
    }
    expect_answer("web_run_start", answer, "{}");
    const std::string input(line.substr(0, line.find('\0')));  // where ctrsim's input loop ends a string
    bool done = false;
    for (uint64_t calls = 0; !done; ++calls) {
        // Keeps a run that never reports its end from hanging the harness. With max_steps 100 and
        // slice 10 the limit is 12, and as calls counts from 0, a 14th call is a finding.
        expect(calls <= max_steps / slice + 2, "web_run_more never ends the run");
        answer = json_answer("web_run_more", web_run_more(double(slice)));
        done = answer.starts_with("{\"done\":true");
    }
    // One uninterrupted run, against the page's run in slices: where the slices were cut must not
    // show in the steps or the verdict.
    const Outcome outcome = run_to_outcome(plain, input, max_steps);
    const uint64_t steps = outcome.run.steps;
    std::string want = "{";
    json_key(want, "steps");
    json_number(want, steps);
    json_key(want, "halted");
    want += outcome.run.halted ? "true" : "false";
    json_key(want, "outcome");
    json_string(want, verdict_name(outcome.verdict));
    json_key(want, "verdict");
    json_string(want, verdict_text(plain, outcome, max_steps));
    expect_answer("web_run_result", json_answer("web_run_result", web_run_result()), want + "}");

    // ctrsim's trace of the same string, with its verdict line when it halts.
    std::string trace;
    Output out = string_output(trace);
    // The outcome's own step count is the bound, so the trace of a run that does not halt ends
    // where its outcome was reached, and it gets no verdict line.
    const Run traced = trace_run(plain, input, out, false, steps);
    if (traced.halted) out_text(out, traced.accepted ? "----ACCEPT\n" : "----REJECT\n");
    out_flush(out);
    // The end of the range leaves room for the configurations 0 to steps and a verdict line: five
    // lines for a run that halts after three steps.
    expect_answer("web_trace of the whole run", text_answer(web_trace(0, double(steps + 2))), trace);
    const std::vector<std::string> lines = lines_of(trace);
    for (const uint64_t from : {steps / 3, checkpoint_every, checkpoint_every + 1}) {
        // A stretch may start past the last line. With 12 lines and a larger from, to becomes 12,
        // the loop adds nothing, and web_trace must answer such a reversed range with empty text.
        const uint64_t to = std::min<uint64_t>(from + 5, lines.size());
        std::string part;
        for (uint64_t i = from; i < to; ++i) part += lines[i];
        expect_answer("web_trace of a stretch", text_answer(web_trace(double(from), double(to))), part);
    }

    // Configurations on both sides of the page's checkpoints too.
    for (const uint64_t step :
         {uint64_t{0}, steps / 2, steps, checkpoint_every, checkpoint_every + 1, 2 * checkpoint_every}) {
        // The checkpoint steps may lie beyond a short run, which has no such configurations; steps
        // 0, steps / 2 and steps are checked for every run.
        if (step > steps) continue;
        const Transition* taken = nullptr;
        // The callback stores the transition handed to it last and returns true each time, so
        // after the run taken is the one that led here, or null if there was none.
        const Configuration at = run_steps(plain, input, step, [&](const Configuration&, const Transition* t) {
                                     return taken = t, true;
                                 }).end;
        std::string head = "{";
        json_key(head, "step");
        json_number(head, step);
        json_key(head, "state");
        json_number(head, static_cast<uint64_t>(at.state));
        json_key(head, "name");
        json_string(head, state_name(plain, at.state));
        json_key(head, "unread");
        json_string(head, at.unread);
        json_key(head, "c1");
        json_number(head, at.c1);
        json_key(head, "c2");
        json_number(head, at.c2);
        json_key(head, "taken");
        if (taken == nullptr) {
            head += "null}";
        } else {
            head += '{';
            json_key(head, "line");
            json_number(head, static_cast<uint64_t>(description_line(plain, taken)));
            json_key(head, "from");
            json_number(head, static_cast<uint64_t>(taken->from_state));
            json_key(head, "to");
            json_number(head, static_cast<uint64_t>(taken->to_state));
            json_key(head, "row");  // the row in the drawing's label, which the drawing alone knows
        }
        // Compared as far as head goes. Without a transition head is a complete object; with one
        // it stops after the key of the row, whose value is not checked.
        const std::string got = json_answer("web_config", web_config(double(step)));
        expect_answer("web_config", got.substr(0, head.size()), head);
    }
}

void check_grade(const Machine& plain, std::string_view tests, uint64_t max_steps) {
    const std::string got = json_answer("web_grade", web_grade(tests.data(), tests.size(), double(max_steps)));
    // The cases as ctrsim-check reads them, their texts kept; every
    // malformed line first, in the page's words.
    struct Kept {
        int line;
        bool expect_accept;
        // An own copy, because read_case is handed to next_test again for every following line.
        std::string text;
    };
    std::vector<Kept> cases;
    std::string errors;
    TestReader reader = read_tests_in(tests);
    TestCase read_case;
    TestListError error;
    for (TestRead read; (read = next_test(reader, read_case, error)) != TestRead::end;) {
        if (read == TestRead::malformed)
            errors += (errors.empty() ? "line " : "\nline ") + std::to_string(error.line) + ", column " +
                      std::to_string(error.column) + ": " + error.message;
        else
            cases.push_back({read_case.line, read_case.expect_accept, std::string(read_case.text)});
    }
    // One malformed line is enough to withhold all results: the expected answer is then the error
    // alone, and no case is run.
    if (!errors.empty()) return expect_answer("web_grade", got, error_answer(errors));
    std::string want = "{";
    json_key(want, "results");
    want += '[';
    uint64_t passed = 0;
    for (const Kept& test : cases) {
        const Outcome outcome = run_to_outcome(plain, test.text, max_steps);
        // A case passes only on the exact verdict it names, so a loop fails whether ACCEPT or
        // REJECT was expected.
        const bool ok = outcome.verdict == (test.expect_accept ? Verdict::accept : Verdict::reject);
        passed += ok;
        json_separate(want);
        want += '{';
        json_key(want, "line");
        json_number(want, static_cast<uint64_t>(test.line));
        json_key(want, "expected");
        json_string(want, test.expect_accept ? "ACCEPT" : "REJECT");
        json_key(want, "text");
        json_string(want, test.text);
        json_key(want, "got");
        json_string(want, verdict_text(plain, outcome, max_steps));
        json_key(want, "passed");
        want += ok ? "true" : "false";
        want += '}';
    }
    want += ']';
    json_key(want, "passed");
    json_number(want, passed);
    json_key(want, "failed");
    json_number(want, cases.size() - passed);
    expect_answer("web_grade", got, want + "}");
}

// A difference and both machines' verdicts on it, as the comparisons give them.
void write_counterexample(std::string& want, const Machine& reference, const Machine& plain, const std::string& text,
                          uint64_t max_steps) {
    json_key(want, "counterexample");
    json_string(want, text);
    json_key(want, "reference");
    json_string(want, verdict_text(reference, run_to_outcome(reference, text, max_steps), max_steps));
    json_key(want, "machine");
    json_string(want, verdict_text(plain, run_to_outcome(plain, text, max_steps), max_steps));
}

void check_compare(const Machine& plain, std::string_view reference_text, std::string_view alphabet_bytes,
                   std::size_t length, uint64_t max_steps) {
    const Loaded reference = load(reference_text, nullptr);
    std::string alphabet;
    if (!reference.failure) {
        alphabet =
            sorted_symbols(!alphabet_bytes.empty() ? std::string(alphabet_bytes)
                                                   : machine_symbols(reference.machine) + machine_symbols(plain));
        uint64_t strings = 0;
        while (!count_strings(alphabet.size(), length, strings) || strings > most_strings) --length;
    }
    const std::string got =
        json_answer("web_compare", web_compare(reference_text.data(), reference_text.size(), alphabet_bytes.data(),
                                               alphabet_bytes.size(), double(length), double(max_steps)));
    if (reference.failure)
        return expect_answer("web_compare", got,
                             error_answer("The reference machine does not load: " + reference.failure->message));
    const Comparison found = compare_each_string({reference.machine, plain, alphabet, length, max_steps, false, 1});
    std::string want = "{";
    json_key(want, "alphabet");
    json_string(want, alphabet);
    json_key(want, "strings");
    json_number(want, found.strings);
    json_key(want, "undecided");
    json_number(want, found.undecided);
    json_key(want, "same");
    want += found.differences.empty() ? "true" : "false";
    if (!found.differences.empty())
        write_counterexample(want, reference.machine, plain, found.differences.front(), max_steps);
    expect_answer("web_compare", got, want + "}");
}

// The comparison below one prefix, as the page's workers share one out: the
// strings that begin with it, in length-then-byte order, each run from the
// start, up to the first difference; totals by length, none below the
// prefix's length. The plan of the comparison beside it: the alphabet, its
// bytes and the number of strings.
struct PrefixShape {
    unsigned length, symbols;
};

void check_compare_below(const Machine& plain, std::string_view reference_text, std::string_view alphabet_bytes,
                         PrefixShape prefix_shape, std::size_t length, uint64_t max_steps) {
    const Loaded reference = load(reference_text, nullptr);
    if (reference.failure) return;  // refused as web_compare refuses it (check_compare)
    const std::string alphabet =
        sorted_symbols(!alphabet_bytes.empty() ? std::string(alphabet_bytes)
                                               : machine_symbols(reference.machine) + machine_symbols(plain));
    uint64_t strings = 0;
    while (!count_strings(alphabet.size(), length, strings) || strings > most_strings) --length;
    std::string want = "{";
    json_key(want, "alphabet");
    json_string(want, alphabet);
    json_key(want, "symbols");
    want += '[';
    for (const char symbol : alphabet) {
        json_separate(want);
        json_number(want, static_cast<unsigned char>(symbol));
    }
    want += ']';
    json_key(want, "strings");
    json_number(want, strings);
    expect_answer(
        "web_compare_plan",
        json_answer("web_compare_plan", web_compare_plan(reference_text.data(), reference_text.size(),
                                                         alphabet_bytes.data(), alphabet_bytes.size(), double(length))),
        want + "}");

    // A prefix of the alphabet's symbols, up to one longer than the strings:
    // its length and its symbols from the header's numbers.
    std::string prefix;
    if (!alphabet.empty())
        for (std::size_t i = 0; i < prefix_shape.length % (length + 2); ++i)
            prefix += alphabet[(prefix_shape.symbols + i * (prefix_shape.symbols >> 8 | 1)) % alphabet.size()];
    std::vector<uint64_t> compared(length + 1), undecided(length + 1);
    std::optional<std::string> first;
    std::vector<std::string> level{prefix};
    for (std::size_t n = prefix.size(); n <= length && !first; ++n) {
        for (const std::string& text : level) {
            const Verdict a = run_to_verdict(reference.machine, text, max_steps);
            ++compared[n];
            undecided[n] += a == Verdict::unknown;
            if (differ(a, run_to_verdict(plain, text, max_steps))) {
                first = text;
                break;
            }
        }
        std::vector<std::string> longer;
        for (const std::string& text : level)
            for (const char symbol : alphabet) longer.push_back(text + symbol);
        level = std::move(longer);
    }
    want = "{";
    json_key(want, "lengths");
    want += '[';
    for (std::size_t n = 0; n <= (first ? first->size() : length); ++n) {
        json_separate(want);
        want += '[';
        json_number(want, compared[n]);
        want += ',';
        json_number(want, undecided[n]);
        want += ']';
    }
    want += ']';
    if (first) {
        json_key(want, "difference_length");
        json_number(want, first->size());
        write_counterexample(want, reference.machine, plain, *first, max_steps);
    }
    expect_answer(
        "web_compare_below",
        json_answer("web_compare_below", web_compare_below(reference_text.data(), reference_text.size(),
                                                           alphabet_bytes.data(), alphabet_bytes.size(), prefix.data(),
                                                           prefix.size(), double(length), double(max_steps))),
        want + "}");
}

// One string's outcome, as the exercise links ask for it.
void check_outcome(const Machine& plain, std::string_view line, uint64_t max_steps) {
    // The limit of 128 bytes in check_run does not hold here: a longer line must get its outcome
    // too. web_outcome receives the line uncut, so it has to end the string at a zero byte itself.
    const std::string input(line.substr(0, line.find('\0')));  // where ctrsim's input loop ends a string
    const Outcome outcome = run_to_outcome(plain, input, max_steps);
    std::string want = "{";
    json_key(want, "outcome");
    json_string(want, verdict_name(outcome.verdict));
    json_key(want, "verdict");
    json_string(want, verdict_text(plain, outcome, max_steps));
    expect_answer("web_outcome", json_answer("web_outcome", web_outcome(line.data(), line.size(), double(max_steps))),
                  want + "}");
}

// The outcome of every string, one byte a string in length-then-byte order.
void check_table(const Machine& plain, std::string_view alphabet_bytes, std::size_t length, uint64_t max_steps) {
    // Plain bytes rather than JSON, so the answer is taken without the JSON check.
    const std::string got = text_answer(web_table(alphabet_bytes.data(), alphabet_bytes.size(), double(length),
                                                  double(max_steps), double(most_strings)));
    uint64_t strings = 0;
    // Empty text can stand for too many strings because a real table has at least one byte, that
    // of the empty string.
    if (!count_strings(alphabet_bytes.size(), length, strings) || strings > most_strings)
        return expect_answer("web_table of too many strings", got, "");
    const std::string alphabet = sorted_symbols(std::string(alphabet_bytes));
    std::string want;
    // Starts with the one string of length 0. Each round appends every symbol to every string of
    // the level, which keeps the order: for "ab" the table covers "", a, b, aa, ab, ba, bb and so
    // on, 31 bytes at length 4.
    std::vector<std::string> level(1);
    for (std::size_t n = 0; n <= length; ++n) {
        for (const std::string& text : level) want += static_cast<char>(run_to_verdict(plain, text, max_steps));
        std::vector<std::string> longer;
        for (const std::string& text : level)
            for (const char symbol : alphabet) longer.push_back(text + symbol);
        level = std::move(longer);
        // Without symbols the next level has no strings, so the table ends with the byte of the
        // empty string.
        if (alphabet.empty()) break;
    }
    expect_answer("web_table", got, want);
}

}  // namespace

int main(int argc, char** argv) {
    const FuzzInput in = read_fuzz_input(argc, argv, 4, 6);
    const uint64_t max_steps = 1 + (in.byte(0) | in.byte(1) << 8) % 9000;
    const uint64_t slice = 1 + in.byte(2) * in.byte(2);
    const std::size_t length = in.byte(3) % 5;
    const std::string_view description = in.field(0);
    std::string_view line = in.field(1);
    line = line.substr(0, line.find('\n'));

    json_answer("web_lint", web_lint(description.data(), description.size()));
    // Nothing analysed yet: every call that needs a machine says so.
    expect(json_answer("web_run_more", web_run_more(1)).starts_with("{\"error\":"), "more of no run");
    expect(json_answer("web_run_result", web_run_result()).starts_with("{\"error\":"), "the result of no run");
    expect(json_answer("web_config", web_config(0)).starts_with("{\"error\":"), "a configuration of no run");

    std::string cautions;
    const Loaded plain = load(description, &cautions);
    const std::string analysis = json_answer("web_analyse", web_analyse(description.data(), description.size()));
    const std::string head = analysis_head(plain, cautions);
    expect_answer("web_analyse", analysis.substr(0, head.size()), head);
    if (plain.failure) {
        expect_answer("web_run_start on a machine that does not load",
                      json_answer("web_run_start", web_run_start(line.data(), line.size(), 10.0)),
                      error_answer("the machine does not load"));
        return 0;
    }
    check_run(plain.machine, line, max_steps, slice);
    check_grade(plain.machine, in.field(2), max_steps);
    check_compare(plain.machine, in.field(3), in.field(4).substr(0, 3), length, max_steps);
    check_compare_below(plain.machine, in.field(3), in.field(4).substr(0, 3),
                        {in.byte(2), in.byte(0) | in.byte(1) << 8}, length, max_steps);
    check_outcome(plain.machine, line, max_steps);
    check_table(plain.machine, in.field(4).substr(0, 3), length, max_steps);
    // A layout of Graphviz's plain output, as the page hands it in.
    for (const int standalone : {0, 1})
        json_answer("web_tikz", web_tikz(in.field(5).data(), in.field(5).size(), standalone));
    return 0;
}
