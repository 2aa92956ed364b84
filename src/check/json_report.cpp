// The report as one JSON document. Strings of bytes are written with each
// byte as the character of the same number (U+0000 to U+00FF), in ASCII with
// \u escapes, so a reader gets the bytes back by encoding as Latin-1.
#include <string>
#include <string_view>

#include "check/outcome_text.h"
#include "check/report.h"
#include "common/escape.h"

namespace {

// A null pointer, an option not given, becomes a bare JSON null, while an empty string still
// becomes a JSON string, so a reader can tell the two apart.
std::string bytes_or_null(const char* text) { return text ? json_bytes(text) : "null"; }

std::string boolean(bool value) { return value ? "true" : "false"; }

// "outcome" and where the run ended: the halt, the first return of a loop,
// or where it stood at the bound.
std::string run_fields(const Machine& machine, const Outcome& outcome) {
    const Configuration& end = outcome.run.end;
    // Gives members without braces, so that case_object can splice them into the case's own object
    // and wrap a second set for the reference. The machine must be the one that ran, as the
    // state's name is looked up in it.
    std::string text = "\"outcome\": " + json_bytes(verdict_name(outcome.verdict)) +
                       ", \"state\": " + json_bytes(state_name(machine, end.state)) +
                       ", \"c1\": " + std::to_string(end.c1) + ", \"c2\": " + std::to_string(end.c2) +
                       ", \"input_left\": " + boolean(!end.unread.empty()) +
                       ", \"steps\": " + std::to_string(outcome.run.steps);
    // An empty closed_set marks a loop shown by its period and growth. Both branches write the
    // same keys, with null for what that kind of proof lacks; a verdict other than loop gets no
    // "loop" key.
    if (outcome.verdict == Verdict::loop && outcome.closed_set.empty()) {
        const LoopProof& loop = outcome.loop;
        text += ", \"loop\": {\"from_step\": " + std::to_string(loop.from_step) +
                ", \"period\": " + std::to_string(loop.period) + ", \"c1_growth\": " + std::to_string(loop.growth1) +
                ", \"c2_growth\": " + std::to_string(loop.growth2) + ", \"closed_set\": null}";
    } else if (outcome.verdict == Verdict::loop) {
        text += ", \"loop\": {\"from_step\": " + std::to_string(outcome.loop.from_step) +
                ", \"period\": null, \"c1_growth\": null, \"c2_growth\": null, \"closed_set\": " +
                json_bytes(outcome.closed_set) + "}";
    }
    return text;
}

std::string case_object(const Report& report, const CaseResult& c) {
    std::string text =
        "{\"line\": " + (c.line == 0 ? std::string("null") : std::to_string(c.line)) +
        ", \"string\": " + json_bytes(c.text) + ", \"expected\": " + json_bytes(verdict_name(expected_verdict(c))) +
        ", \"passed\": " + boolean(c.status == CaseStatus::passed) + ", " + run_fields(report.description, c.outcome);
    // A case with a reference outcome needs report.reference set too, since the state names come
    // from that machine.
    if (c.reference) text += ", \"reference\": {" + run_fields(*report.reference, *c.reference) + "}";
    return text + "}";
}

std::string totals(const Report& report) {
    // The keys depend on the mode: passed and failed without a reference, the comparison's counts
    // with one. "listed" is the running count of write_case, so this is right only once the last
    // case is written.
    if (!report.reference)
        return "{\"passed\": " + std::to_string(report.passed) + ", \"failed\": " + std::to_string(report.failed) + "}";
    return "{\"strings\": " + std::to_string(report.comparison.strings) +
           ", \"tests\": " + std::to_string(report.tests_compared) +
           ", \"differences\": " + std::to_string(report.differences()) +
           ", \"undecided\": " + std::to_string(report.undecided()) +
           ", \"listed\": " + std::to_string(report.written) + ", \"complete\": " + boolean(!report.stopped) + "}";
}

// The paths, the bound, and which machines did not load.
std::string header(const Options& options, const std::vector<Refusal>& refused) {
    // Leaves the outermost object open, with no comma at the end: the caller adds its own members
    // and the closing brace.
    std::string text = "{\n  \"description\": " + json_bytes(options.description) +
                       ",\n  \"reference\": " + bytes_or_null(options.reference) +
                       ",\n  \"tests\": " + bytes_or_null(options.tests) +
                       ",\n  \"max_steps\": " + std::to_string(options.max_steps) + ",\n  \"refused\": [";
    // The separator goes before each element and gains its comma after the first, so no comma
    // trails: two refusals give "\n    {...},\n    {...}".
    const char* separator = "\n    ";
    for (const Refusal& r : refused) {
        text += separator;
        separator = ",\n    ";
        text += "{\"file\": " + json_bytes(r.path) + ", \"status\": " + std::to_string(r.failure.status) +
                ", \"message\": " + json_bytes(refusal_message(r)) + ", \"diagnostics\": [";
        const char* inner = "\n      ";
        for (const Diagnostic& d : r.diagnostics) {
            text += inner;
            inner = ",\n      ";
            const bool placed = d.line != 0;
            text += "{\"file\": " + json_bytes(r.path) +
                    ", \"line\": " + (placed ? std::to_string(d.line) : std::string("null")) +
                    ", \"column\": " + (placed ? std::to_string(d.column) : std::string("null")) +
                    ", \"severity\": " + json_bytes(severity_name(d.severity)) +
                    ", \"message\": " + json_bytes(d.message) + "}";
        }
        text += r.diagnostics.empty() ? "]}" : "\n    ]}";
    }
    return text + (refused.empty() ? "]" : "\n  ]");
}

void write_case(Report& report, const CaseResult& c, Output& out) {
    // The count of cases written also picks the separator: at 0 there is no comma, from 1 on there
    // is one. Raising it before this line would put a comma ahead of the first case.
    out_text(out, (report.written == 0 ? "\n    " : ",\n    ") + case_object(report, c));
    ++report.written;
}

}  // namespace

// Writes up to the open "cases" array, which json_case extends and end_json closes; the three must
// run in that order on one report.
void begin_json(Report& report, Output& out) {
    const Options& options = report.options;
    std::string text = header(options, {});
    if (report.reference)
        text += ",\n  \"alphabet\": " + json_bytes(report.alphabet) +
                ",\n  \"max_length\": " + std::to_string(options.max_length);
    out_text(out, text + ",\n  \"cases\": [");
    // Cases already in the report are written whatever their status, and they use up room under
    // json_case's limit.
    for (const CaseResult& c : report.cases) write_case(report, c, out);
}

// Without a reference every case is written. With one, only failed cases are, and only until
// listed_differences have been written; later ones leave no trace here.
void json_case(Report& report, const CaseResult& c, Output& out) {
    if (!report.reference) {
        write_case(report, c, out);
    } else if (c.status == CaseStatus::failed && report.written < listed_differences) {
        write_case(report, c, out);
    }
}

void end_json(Report& report, Output& out) {
    // With no case written the bracket closes at once, giving "[]".
    std::string text = std::string(report.written == 0 ? "]" : "\n  ]") + ",\n  \"totals\": " + totals(report);
    if (const auto& proof = report.proof) {
        // "string" depends on the verdict, not on whether the counterexample is empty: the empty
        // string can itself be the counterexample and must not turn into null. An empty detail
        // does become null.
        text += ",\n  \"proof\": {\"verdict\": " + json_bytes(proof->verdict) +
                ", \"every_string\": " + boolean(proof->every_string) + ", \"message\": " + json_bytes(proof->message) +
                ", \"detail\": " + (proof->detail.empty() ? "null" : json_bytes(proof->detail)) + ", \"string\": " +
                (std::string_view(proof->verdict) == "DIFFERENT" ? json_bytes(proof->counterexample) : "null") + "}";
    }
    out_text(out, text + "\n}\n");
}

// A whole document in one call, used instead of begin_json and end_json: "cases" stays an empty
// array, and null totals tell that nothing was run.
void write_json_refused(const Options& options, const std::vector<Refusal>& refused, Output& out) {
    out_text(out, header(options, refused) + ",\n  \"cases\": [],\n  \"totals\": null\n}\n");
}
