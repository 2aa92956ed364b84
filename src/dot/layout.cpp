/*
 * Parses Graphviz's plain format into node places and edge courses. read_plain_layout cuts the
 * text into lines and picks a reader by keyword; the readers take fields off the front of one
 * shared view, so they must run in field order. The first malformed line ends the reading with an
 * error, and a layout is returned only when the start node and every state have been placed.
 */
#include "dot/layout.h"

#include <charconv>

namespace {

// 1.5 inches is stored as 150000. read_length applies this factor as a power of ten (`scale +=
// 5`), so the two must change together.
constexpr int64_t unit = 100000;  // per inch

// Splits off the next field of a line: a word, or a quoted string whose
// backslashes escape the byte after them.
std::optional<std::string_view> next_field(std::string_view& line) {
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) return std::nullopt;
    line.remove_prefix(at);
    std::size_t end = 0;
    if (line[0] == '"') {
        // Starts past the opening quote. A backslash skips two bytes, so an escaped quote does not
        // close the string; a final backslash can carry `end` past the line, which the test below
        // catches like a missing quote.
        end = 1;
        while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
        if (end >= line.size()) return std::nullopt;
        ++end;
    } else {
        end = std::min(line.find(' '), line.size());
    }
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

// A decimal number such as "-1.2345", "3" or "1e-05", rounded to a whole
// number of units.
std::optional<int64_t> read_length(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    int64_t digits = 0;
    int scale = 0;  // the value is digits * 10^scale
    bool seen = false, point = false;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            seen = true;
            // From 2^50 on, further digits are dropped so that `digits` cannot overflow; those
            // before the point still raise the scale.
            if (digits < (int64_t{1} << 50)) {
                digits = digits * 10 + (c - '0');
                // "-1.2345" gives digits 12345 and scale -4; adding 5 leaves 1, so the result is
                // -123450.
                scale -= point ? 1 : 0;
            } else {
                scale += point ? 0 : 1;
            }
        } else {
            break;
        }
    }
    if (!seen) return std::nullopt;
    if (i < text.size()) {
        if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
        std::string_view exponent = text.substr(i + 1);
        // from_chars does not accept a leading plus sign.
        if (!exponent.empty() && exponent[0] == '+') exponent.remove_prefix(1);
        int e = 0;
        const auto [end, failed] = std::from_chars(exponent.data(), exponent.data() + exponent.size(), e);
        if (failed != std::errc() || end != exponent.data() + exponent.size() || e < -40 || e > 40) return std::nullopt;
        scale += e;
    }
    scale += 5;  // to units
    for (; scale > 0; --scale) {
        // Tested before multiplying, so a length too large is refused instead of overflowing.
        if (digits > (int64_t{1} << 50)) return std::nullopt;
        digits *= 10;
    }
    // Only the last dropped digit rounds; earlier ones are cut off, as rounding twice could go
    // wrong. 0.1234549 goes from 1234549 to 123454 to 12345, where rounding at both steps would
    // give 12346.
    for (; scale < 0; ++scale) digits = scale == -1 ? (digits + 5) / 10 : digits / 10;
    return negative ? -digits : digits;
}

std::optional<Point> read_point(std::string_view& line) {
    const auto x = next_field(line);
    const auto y = next_field(line);
    if (!x || !y) return std::nullopt;
    const auto px = read_length(*x);
    const auto py = read_length(*y);
    if (!px || !py) return std::nullopt;
    return Point{*px, *py};
}

// "start" or "s" and a state number below num_states: the number, -1 for start.
std::optional<int32_t> read_node(std::string_view name, int32_t num_states) {
    if (name == "start") return -1;
    if (name.size() < 2 || name[0] != 's') return std::nullopt;
    int32_t state = 0;
    const auto [end, failed] = std::from_chars(name.data() + 1, name.data() + name.size(), state);
    // The whole name must be used up, so "s1x" is refused; "s-1" parses as a number but must not
    // pass for the start node's -1.
    if (failed != std::errc() || end != name.data() + name.size() || state < 0 || state >= num_states)
        return std::nullopt;
    return state;
}

bool read_edge(std::string_view line, int32_t num_states, EdgeCourse& edge) {
    const auto tail = next_field(line);
    const auto head = next_field(line);
    const auto count = next_field(line);
    if (!tail || !head || !count) return false;
    const auto from = read_node(*tail, num_states);
    const auto to = read_node(*head, num_states);
    std::size_t n = 0;
    // `n` is unsigned, so a count with a minus sign fails to parse.
    const auto [end, failed] = std::from_chars(count->data(), count->data() + count->size(), n);
    if (!from || !to || failed != std::errc() || end != count->data() + count->size() || n < 2 || n > 100000)
        return false;
    edge.from = *from;
    edge.to = *to;
    for (std::size_t i = 0; i < n; ++i) {
        const auto point = read_point(line);
        if (!point) return false;
        edge.spline.push_back(*point);
    }
    // Then the label and its place, when the edge has one, its style and
    // its colour.
    const std::size_t next = line.find_first_not_of(' ');
    // A next field without a quote means there is no label, and the rest of the line is ignored.
    if (next == std::string_view::npos || line[next] != '"') return true;
    // The label's text is skipped and only its place kept; the quoted field must be taken off
    // first to reach the coordinates.
    const auto at = next_field(line) ? read_point(line) : std::nullopt;
    if (!at) return false;
    edge.label = *at;
    return true;
}

// "name x y ...": places the node, noting it in `placed` (index 0 the start
// node, then the states).
bool read_place(std::string_view line, Layout& layout, std::vector<bool>& placed) {
    const auto name = next_field(line);
    if (!name) return false;
    // The valid state numbers come from the size of `layout.states`, which must be set before any
    // line is read.
    const auto node = read_node(*name, static_cast<int32_t>(layout.states.size()));
    const auto at = read_point(line);
    if (!node || !at) return false;
    (*node < 0 ? layout.start : layout.states[static_cast<std::size_t>(*node)]) = *at;
    // Shifted by one, so that the start node's -1 lands on index 0 and state 3 on index 4.
    placed[static_cast<std::size_t>(*node + 1)] = true;
    return true;
}

}  // namespace

// Returns the first match, or null when the layout has no such edge. The pointer leads into
// `layout.edges` and lasts only as long as that vector is left unchanged.
const EdgeCourse* edge_course(const Layout& layout, int32_t from, int32_t to) {
    for (const EdgeCourse& edge : layout.edges)
        if (edge.from == from && edge.to == to) return &edge;
    return nullptr;
}

std::optional<Layout> read_plain_layout(std::string_view plain, const Machine& machine, std::string& error) {
    Layout layout;
    layout.states.resize(static_cast<std::size_t>(machine.num_states));
    std::vector<bool> placed(static_cast<std::size_t>(machine.num_states) + 1, false);
    std::size_t line_number = 0;
    while (!plain.empty()) {
        ++line_number;
        const std::size_t newline = plain.find('\n');
        std::string_view line = plain.substr(0, newline);
        // A last line without a newline is still read, and then empties `plain`.
        plain.remove_prefix(newline == std::string_view::npos ? plain.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A blank line yields an empty keyword, which is accepted below.
        const std::string_view keyword = next_field(line).value_or("");
        bool ok = true;
        if (keyword == "node") {
            ok = read_place(line, layout, placed);
        } else if (keyword == "edge") {
            EdgeCourse edge;
            ok = read_edge(line, machine.num_states, edge);
            if (ok) layout.edges.push_back(std::move(edge));
        } else if (keyword == "stop") {
            // Whatever follows "stop" is ignored; a text that ends without it is accepted too.
            break;
        } else {
            ok = keyword == "graph" || keyword.empty();
        }
        if (!ok) {
            error = "line " + std::to_string(line_number) + " is not Graphviz's plain format";
            return std::nullopt;
        }
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i]) continue;
        // Index 0 is the start node, so a gap at index 4 is reported as "no node s3".
        error = i == 0 ? "no node start" : "no node s";
        if (i > 0) error += std::to_string(i - 1);
        return std::nullopt;
    }
    return layout;
}
