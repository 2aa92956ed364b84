#include "grade/diagnostic_text.h"

#include <algorithm>

#include "grade/item_text.h"
#include "lint/format.h"
#include "lint/text.h"

namespace {

// The bytes of the line shown before a diagnostic's column when the line
// is cut there.
constexpr std::size_t shown_before_column = 40;

// Bytes a text file holds, one by one: printable ASCII, a tab, a line end.
bool text_byte(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

DiagnosticCounts count_diagnostics(const std::vector<Diagnostic>& diagnostics) {
    DiagnosticCounts counts;
    for (const Diagnostic& d : diagnostics)
        ++(d.severity == Severity::error     ? counts.errors
           : d.severity == Severity::warning ? counts.warnings
                                             : counts.notes);
    return counts;
}

std::string not_text_reason(std::string_view bytes) {
    const std::string of = " of " + thousands(bytes.size());
    if (const std::size_t zero = bytes.find('\0'); zero != std::string_view::npos)
        return "it holds a zero byte (byte " + thousands(zero + 1) + of + ")";
    std::size_t strange = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = text_byte(c) ? 1 : c < 0x80 ? 0 : utf8_length(bytes, i);
        // U+0080 to U+009F are control characters (C2 80 to C2 9F).
        const bool c1_control = n == 2 && c == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0;
        const std::size_t taken = std::max<std::size_t>(n, 1);
        if (n == 0 || c1_control) strange += taken;
        i += taken;
    }
    if (strange * 3 <= bytes.size()) return "";
    return thousands(strange) + of + " bytes are neither printable nor UTF-8";
}

std::string shown_diagnostic(const Diagnostic& d, std::string_view path, std::string_view bytes) {
    Diagnostic shown = d;
    shown.message = capped(d.message, message_bytes);
    if (d.line == 0) return format_diagnostic(shown, path, bytes, false);
    const std::size_t before = bytes.rfind('\n', d.offset == 0 ? 0 : d.offset - 1);
    const std::size_t start = d.offset == 0 || before == std::string_view::npos ? 0 : before + 1;
    const std::size_t end = std::min(bytes.find('\n', d.offset), bytes.size());
    if (end - start <= shown_line_bytes) return format_diagnostic(shown, path, bytes, false);
    // A window of the line: from its start when the column is near it, else
    // from a little before the column.
    const std::size_t from =
        d.offset - start + shown_before_column <= shown_line_bytes ? start : d.offset - shown_before_column;
    const std::size_t to = std::min(end, from + shown_line_bytes);
    shown.offset = d.offset - from;
    const std::string text = format_diagnostic(shown, path, bytes.substr(from, to - from), false);
    // The head, the line and the carets: "..." before and after the line
    // where it is cut, and the carets moved under it.
    const std::size_t line_at = text.find('\n') + 1, carets_at = text.find('\n', line_at) + 1;
    const std::string cut_before = from > start ? "..." : "";
    return text.substr(0, line_at) + cut_before + text.substr(line_at, carets_at - 1 - line_at) +
           (to < end ? "..." : "") + " (" + thousands(end - start - (to - from)) + " bytes of the line left out)\n" +
           std::string(cut_before.size(), ' ') + text.substr(carets_at);
}

std::vector<std::string> shown_diagnostics(const Grade& grade) {
    if (grade.standing == Standing::refused) {
        if (const std::string reason = not_text_reason(grade.bytes); !reason.empty())
            return {grade.file + " is not a text file: " + reason + "\n"};
    }
    std::vector<std::string> shown;
    const std::size_t count = grade.diagnostics.size();
    for (std::size_t i = 0; i < std::min(count, shown_diagnostics_most); ++i)
        shown.push_back(shown_diagnostic(grade.diagnostics[i], grade.file, grade.bytes));
    if (count > shown_diagnostics_most)
        shown.push_back("... and " + thousands(count - shown_diagnostics_most) + " more\n");
    return shown;
}
