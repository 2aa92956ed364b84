#include "lint/checks.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "lint/found.h"

namespace {

// A counter is zero or not: a pair of conditions covers some of the four
// cells (c1 zero or not) x (c2 zero or not). Two lines can be enabled
// together exactly when they share a cell.
unsigned values(char condition) { return condition == '=' ? 1u : condition == '>' ? 2u : 3u; }

unsigned cells(const TransitionLine& t) {
    unsigned mask = 0;
    for (unsigned a = 0; a < 2; ++a)
        for (unsigned b = 0; b < 2; ++b)
            if ((values(t.cond1) >> a & 1) && (values(t.cond2) >> b & 1)) mask |= 1u << (a * 2 + b);
    return mask;
}

// Only called for conditions that overlap.
char both(char a, char b) { return a == '*' ? b : a; }

// "c1 > 0 and c2 = 0", or nothing when both counters may hold anything.
std::string counter_words(char cond1, char cond2) {
    std::string words;
    auto add = [&](const char* counter, char condition) {
        if (condition == '*') return;
        if (!words.empty()) words += " and ";
        words += counter;
        words += condition == '=' ? " = 0" : " > 0";
    };
    add("c1", cond1);
    add("c2", cond2);
    return words;
}

std::string prefixed(const char* prefix, const std::string& words) { return words.empty() ? words : prefix + words; }

std::string symbol_words(unsigned char symbol) {
    return symbol == 0 ? "nothing" : quoted(std::string_view(reinterpret_cast<const char*>(&symbol), 1));
}

void report(std::vector<Diagnostic>& out, Severity severity, const TransitionLine& t, std::string message) {
    out.push_back({t.line, t.open_column, t.open, t.conditions_end - t.open, severity, std::move(message)});
}

// For every line, the nearest earlier line of the same state and symbol that
// can fire with it. ctrsim reports the pair whose earlier line comes last,
// and, among those, whose later line comes first; that pair is one of these.
void check_conflicts(const Description& d, std::vector<Diagnostic>& out) {
    std::unordered_map<std::uint64_t, std::array<std::size_t, 4>> last;  // line index + 1 per cell
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const TransitionLine& t = d.lines[i];
        auto& seen = last[static_cast<std::uint64_t>(t.from_state) << 8 | t.symbol];
        unsigned mask = cells(t);
        std::size_t earlier = 0;
        for (unsigned c = 0; c < 4; ++c)
            if (mask >> c & 1) {
                if (seen[c] > earlier) earlier = seen[c];
                seen[c] = i + 1;
            }
        if (earlier == 0) continue;
        const TransitionLine& r = d.lines[earlier - 1];
        report(out, Severity::error, t,
               "lines " + std::to_string(r.line) + " and " + std::to_string(t.line) + " can both fire in " +
                   std::string(d.states[t.from_state].name) + " reading " + symbol_words(t.symbol) +
                   prefixed(" when ", counter_words(both(r.cond1, t.cond1), both(r.cond2, t.cond2))));
    }
}

// A line that reads a symbol is taken before one of the same state that
// reads nothing, when both are enabled; each such line gets one note, naming
// the first line that reads nothing under overlapping conditions.
void check_symbol_over_nothing(const Description& d, std::vector<Diagnostic>& out) {
    std::unordered_map<int, std::array<std::size_t, 4>> first;  // line index + 1 per cell
    for (std::size_t i = 0; i < d.lines.size(); ++i) {
        const TransitionLine& t = d.lines[i];
        if (t.symbol != 0) continue;
        auto& seen = first[t.from_state];
        for (unsigned c = 0; c < 4; ++c)
            if ((cells(t) >> c & 1) && seen[c] == 0) seen[c] = i + 1;
    }
    for (const TransitionLine& t : d.lines) {
        auto found = first.find(t.from_state);
        if (t.symbol == 0 || found == first.end()) continue;
        std::size_t nothing = 0;
        for (unsigned c = 0; c < 4; ++c)
            if ((cells(t) >> c & 1) && found->second[c] != 0 && (nothing == 0 || found->second[c] < nothing))
                nothing = found->second[c];
        if (nothing == 0) continue;
        const TransitionLine& e = d.lines[nothing - 1];
        report(out, Severity::note, t,
               "when " + std::string(d.states[t.from_state].name) + " reads " + symbol_words(t.symbol) +
                   prefixed(" with ", counter_words(both(e.cond1, t.cond1), both(e.cond2, t.cond2))) +
                   ", this line is taken and line " + std::to_string(e.line) +
                   ", which reads nothing, is not (the symbol wins)");
    }
}

void check_reachable(const Description& d, std::vector<Diagnostic>& out) {
    std::vector<std::vector<int>> targets(d.states.size());
    int start = -1;
    for (std::size_t i = 0; i < d.states.size(); ++i)
        if (d.states[i].name == "#") start = static_cast<int>(i);
    for (const TransitionLine& t : d.lines) targets[t.from_state].push_back(t.to_state);
    std::vector<bool> reached(d.states.size());
    std::vector<int> todo{start};
    reached[start] = true;
    while (!todo.empty()) {
        int s = todo.back();
        todo.pop_back();
        for (int next : targets[s])
            if (!reached[next]) {
                reached[next] = true;
                todo.push_back(next);
            }
    }
    for (std::size_t i = 0; i < d.states.size(); ++i) {
        if (reached[i]) continue;
        const StateName& s = d.states[i];
        out.push_back(
            {s.line, s.column, s.offset, s.name.size(), Severity::warning,
             "state " + std::string(s.name) + " is never reached: no chain of transitions leads to it from '#'"});
    }
}

}  // namespace

void check_machine(const Description& description, std::vector<Diagnostic>& diagnostics) {
    check_conflicts(description, diagnostics);
    check_symbol_over_nothing(description, diagnostics);
    if (!description.leaves_start && !description.unread_source) {
        diagnostics.push_back({0, 0, 0, 0, Severity::error,
                               "no transition leaves the start state '#': ctrsim refuses such a description; "
                               "add a line that begins with '(#,'"});
    } else if (!description.syntax_errors) {
        check_reachable(description, diagnostics);
    }
}
