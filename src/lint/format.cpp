/*
 * Renders a diagnostic as a head line, the source line and a line of marks under the span.
 * format_diagnostic cuts the source line out of the description around the byte offset; shown_line
 * then widens tabs, escapes bytes and tells where both ends of the span landed. The marks follow
 * those shown columns, while the head line prints the byte column, so the two can differ.
 */
#include "lint/format.h"

#include "lint/text.h"

namespace {

constexpr std::size_t tab_width = 8;

const char* severity_colour(Severity severity) {
    switch (severity) {
        case Severity::error: return "\033[1;31m";
        case Severity::warning: return "\033[1;35m";
        case Severity::note: return "\033[1;36m";
    }
    return "";
}

// The line as shown: tabs expanded, other non-printable bytes as \xHH.
// `caret_from` and `caret_to` are byte offsets in the line; the columns where
// they are shown come back in `from_column` and `to_column`.
std::string shown_line(std::string_view line, std::size_t caret_from, std::size_t caret_to, std::size_t& from_column,
                       std::size_t& to_column) {
    std::string out;
    // Runs one step past the last byte, so that a span starting or ending at the end of the line
    // still gets its column.
    for (std::size_t i = 0;; ++i) {
        if (i == caret_from) from_column = out.size();
        if (i == caret_to) to_column = out.size();
        if (i >= line.size()) break;
        // A tab fills up to the next multiple of 8: after 3 columns it adds 5 spaces, after 8 it
        // adds 8.
        if (line[i] == '\t')
            out.append(tab_width - out.size() % tab_width, ' ');
        else
            out += show_bytes(line.substr(i, 1));
    }
    return out;
}

}  // namespace

std::string format_diagnostic(const Diagnostic& d, std::string_view path, std::string_view bytes, bool colour) {
    auto paint = [&](const char* code, const std::string& text) { return colour ? code + text + "\033[m" : text; };
    std::string place = show_name(path) + ":";
    if (d.line > 0) place += std::to_string(d.line) + ":" + std::to_string(d.column) + ":";
    std::string out = paint("\033[1m", place) + " " +
                      paint(severity_colour(d.severity), std::string(severity_name(d.severity)) + ":") + " " +
                      d.message + "\n";
    if (d.line == 0) return out;

    // Looks at the byte before, so an offset on a newline belongs to the line which that newline
    // ends.
    std::size_t start = d.offset;
    while (start > 0 && bytes[start - 1] != '\n') --start;
    std::size_t end = bytes.find('\n', d.offset);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // Without the clamp, an end past the line would match no step of shown_line and leave
    // to_column at 0.
    std::size_t from = d.offset - start, to = std::min(from + d.length, line.size());
    std::size_t from_column = 0, to_column = 0;
    out += shown_line(line, from, to, from_column, to_column) + "\n";
    std::string marks = "^";
    // The caret takes the first column: a carriage return, shown as \x0D, is four columns wide and
    // gets "^~~~". An empty span keeps the bare caret.
    if (to_column > from_column + 1) marks.append(to_column - from_column - 1, '~');
    out += std::string(from_column, ' ') + paint("\033[32m", marks) + "\n";
    return out;
}
