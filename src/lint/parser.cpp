#include "lint/parser.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "lint/found.h"
#include "lint/lexer.h"
#include "lint/text.h"

namespace {

constexpr const char* crlf_message =
    "this line ends in a carriage return: the file has Windows line endings; save it with LF endings or run dos2unix";
constexpr const char* no_final_newline = "the last line has no newline at its end";
constexpr const char* read_nothing_hint = "to read nothing, leave the symbol empty: (#q, , =, >)";

struct Parser {
    std::string_view bytes;
    Lexer lexer;
    Token token;  // the token read last
    Description& description;
    std::vector<Diagnostic>& diagnostics;
    std::unordered_map<std::string_view, int> numbers;
};

void advance(Parser& p) { p.token = next_token(p.lexer); }

std::string_view text(const Parser& p) { return token_text(p.bytes, p.token); }

void report(Parser& p, Severity severity, const Token& at, std::size_t length, std::string message) {
    p.diagnostics.push_back({at.line, at.column, at.offset, length, severity, std::move(message)});
}

// Records the error and skips the rest of the line; the line is dropped.
bool fail(Parser& p, const Token& at, std::size_t length, std::string message) {
    report(p, Severity::error, at, length, std::move(message));
    p.description.syntax_errors = true;
    while (p.token.kind != TokenKind::newline && p.token.kind != TokenKind::end) advance(p);
    return false;
}

// A carriage return just before the newline, when the current token is that
// carriage return or the newline behind it.
bool at_carriage_return(const Parser& p, Token& cr) {
    const Token& t = p.token;
    if (t.kind == TokenKind::character && p.bytes[t.offset] == '\r' && t.offset + 1 < p.bytes.size() &&
        p.bytes[t.offset + 1] == '\n') {
        cr = t;
        return true;
    }
    if (t.kind == TokenKind::newline && t.offset > 0 && p.bytes[t.offset - 1] == '\r') {
        cr = {TokenKind::character, t.offset - 1, 1, t.line, t.column - 1};
        return true;
    }
    return false;
}

// Fails at the current token, which does not fit; `message` describes it.
bool reject(Parser& p, std::string message, std::size_t length) {
    Token cr;
    if (at_carriage_return(p, cr)) return fail(p, cr, 1, crlf_message);
    return fail(p, p.token, length, std::move(message));
}

bool expected(Parser& p, const std::string& what, const std::string& hint = "") {
    Found found = describe_found(p.bytes, p.token);
    return reject(p, "expected " + what + ", found " + found.words + hint, found.length);
}

bool starts_word(const Parser& p) {
    return p.token.kind == TokenKind::character &&
           is_name_character(static_cast<unsigned char>(p.bytes[p.token.offset]));
}

bool expected_state(Parser& p, const char* which) {
    return expected(p, std::string("the ") + which + " state after '(', such as '#' or '#q'",
                    starts_word(p) ? "; a state name begins with '#'" : "");
}

// Tokens that stand where a value was written, though not a valid one.
bool is_wrong_value(TokenKind kind) {
    return kind == TokenKind::character || kind == TokenKind::state || kind == TokenKind::condition ||
           kind == TokenKind::equal || kind == TokenKind::action;
}

bool bad_value(Parser& p, const char* what, const char* counter, const char* choices) {
    Found found = describe_found(p.bytes, p.token);
    if (is_wrong_value(p.token.kind))
        return reject(p, std::string("unknown ") + what + " " + found.words + ": use " + choices, found.length);
    return expected(p, std::string("the ") + what + " on " + counter + " (" + choices + ")");
}

bool is_condition(TokenKind kind) { return kind == TokenKind::condition || kind == TokenKind::equal; }
bool is_action(TokenKind kind) { return kind == TokenKind::action || kind == TokenKind::equal; }

int state_number(Parser& p) {
    auto [entry, added] = p.numbers.try_emplace(text(p), static_cast<int>(p.description.states.size()));
    if (added) p.description.states.push_back({text(p), p.token.line, p.token.column, p.token.offset});
    return entry->second;
}

void check_decrement(Parser& p, char condition, const char* counter) {
    if (text(p) != "-" || condition == '>') return;
    std::string c = counter;
    if (condition == '=')
        report(p, Severity::warning, p.token, 1,
               "this decrement of " + c + " always meets zero: the condition '=' means " + c +
                   " is 0 here, and '-' leaves a zero counter at 0");
    if (condition == '*')
        report(p, Severity::warning, p.token, 1,
               "this decrement of " + c + " may meet zero: the condition '*' lets " + c +
                   " be 0 here, and '-' then leaves it at 0; use '>' to decrement only a counter above zero");
}

// "," then the action on `counter`, whose condition is `condition`; the comma
// follows the target state named `target`, or the action on c1 when there is
// no `target`.
bool read_action(Parser& p, std::string_view target, char condition, const char* counter, char& action) {
    advance(p);
    if (p.token.kind != TokenKind::comma)
        return expected(p,
                        target.empty() ? "',' after the action on c1" : "',' after the target state " + quoted(target));
    advance(p);
    if (!is_action(p.token.kind)) return bad_value(p, "action", counter, "'+', '-' or '='");
    action = text(p)[0];
    check_decrement(p, condition, counter);
    return true;
}

// The bytes written in the symbol position, up to a blank, ",", ")", "//"
// or the end of the line.
std::string_view symbol_field(std::string_view bytes, std::size_t from) {
    std::size_t end = from;
    while (end < bytes.size()) {
        char c = bytes[end];
        if (c == ' ' || c == '\t' || c == ',' || c == ')' || c == '\n') break;
        if (c == '/' && end + 1 < bytes.size() && bytes[end + 1] == '/') break;
        ++end;
    }
    return bytes.substr(from, end - from);
}

// What people write for a move that reads nothing, from the diagrams' "ε".
bool means_nothing(std::string_view field) { return field == "\xCE\xB5" || field == "eps" || field == "epsilon"; }

// 2: "," [symbol] ","; the current token is the one after the source state.
bool read_symbol(Parser& p, TransitionLine& t, std::string_view source) {
    if (p.token.kind != TokenKind::comma) return expected(p, "',' after the source state " + quoted(source));
    advance(p);
    if (p.token.kind == TokenKind::comma) return true;
    TokenKind kind = p.token.kind;
    if (kind == TokenKind::newline || kind == TokenKind::end || kind == TokenKind::comment)
        return expected(p, "a symbol or ',' (for no symbol)");
    std::string_view field = symbol_field(p.bytes, p.token.offset);
    if (field.size() > 1) {
        Token at = p.token;
        if (means_nothing(field)) return fail(p, at, field.size(), read_nothing_hint);
        if (utf8_length(field, 0) == field.size())
            return fail(p, at, field.size(),
                        "a symbol is one byte; found " + quoted(field) + ", a character of " +
                            std::to_string(field.size()) + " bytes in UTF-8: use an ASCII character");
        return fail(p, at, field.size(), "a symbol is one character; found " + quoted(field));
    }
    Token symbol = p.token;
    t.symbol = static_cast<unsigned char>(p.bytes[symbol.offset]);
    advance(p);
    if (p.token.kind != TokenKind::comma) return expected(p, "',' after the symbol " + quoted(field));
    if (t.symbol == 0)
        report(p, Severity::warning, symbol, 1,
               "a zero byte in the symbol position counts as no symbol; leave the position empty instead");
    return true;
}

// line -> "(" state "," [symbol] "," cond "," cond ")" "->"
//         "(" state "," action "," action ")" [comment] newline
// The "(" is the current token. The steps carry ctrsim's parser states
// (0, 2, 1, 3, 4, 5, 6, 7), which its message names.
bool read_line(Parser& p) {
    TransitionLine t;
    t.line = p.token.line;
    t.open = p.token.offset;
    t.open_column = p.token.column;

    // 0: the source state
    advance(p);
    if (p.token.kind != TokenKind::state) {
        p.description.unread_source = true;
        return expected_state(p, "source");
    }
    std::string_view source = text(p);
    t.from_state = state_number(p);
    if (source == "#") p.description.leaves_start = true;

    // 2: "," [symbol] ","
    advance(p);
    if (!read_symbol(p, t, source)) return false;

    // 1: the condition on c1
    advance(p);
    if (!is_condition(p.token.kind)) return bad_value(p, "condition", "c1", "'=', '>' or '*'");
    t.cond1 = text(p)[0];

    // 3: "," the condition on c2
    advance(p);
    if (p.token.kind != TokenKind::comma) return expected(p, "',' after the condition on c1");
    advance(p);
    if (!is_condition(p.token.kind)) return bad_value(p, "condition", "c2", "'=', '>' or '*'");
    t.cond2 = text(p)[0];

    // 4: ")" "->" "(" the target state
    advance(p);
    if (p.token.kind != TokenKind::rparen) return expected(p, "')' after the condition on c2");
    t.conditions_end = p.token.offset + 1;
    advance(p);
    if (p.token.kind != TokenKind::arrow) {
        Lexer ahead = p.lexer;
        bool split = text(p) == "-" && token_text(p.bytes, next_token(ahead)) == ">";
        return expected(p, "'->' after ')'", split ? ": write '->' with nothing between '-' and '>'" : "");
    }
    advance(p);
    if (p.token.kind != TokenKind::lparen) return expected(p, "'(' after '->'");
    advance(p);
    if (p.token.kind != TokenKind::state) return expected_state(p, "target");
    std::string_view target = text(p);
    t.to_state = state_number(p);

    // 5: "," the action on c1
    if (!read_action(p, target, t.cond1, "c1", t.action1)) return false;

    // 6: "," the action on c2
    if (!read_action(p, "", t.cond2, "c2", t.action2)) return false;

    // 7: ")" [comment] newline
    advance(p);
    if (p.token.kind != TokenKind::rparen) return expected(p, "')' after the action on c2");
    advance(p);
    if (p.token.kind == TokenKind::comment) advance(p);
    if (p.token.kind == TokenKind::end) return fail(p, p.token, 0, no_final_newline);
    if (p.token.kind != TokenKind::newline) return expected(p, "the end of the line after ')'");

    p.description.lines.push_back(t);
    return true;
}

bool starts_with_byte_order_mark(const Parser& p) {
    return p.token.offset == 0 && p.bytes.substr(0, 3) == "\xEF\xBB\xBF";
}

// A line that is neither a transition nor a comment; the current token is
// its first.
void reject_line_start(Parser& p) {
    if (p.token.kind == TokenKind::newline) {
        Token start{TokenKind::newline, p.token.offset - (p.token.column - 1), 0, p.token.line, 1};
        fail(p, start, 0,
             "blank lines are not allowed: delete line " + std::to_string(p.token.line) + " or make it a // comment");
        return;
    }
    Token cr;
    if (at_carriage_return(p, cr)) {
        fail(p, cr, 1, crlf_message);
        return;
    }
    // A line that may be a transition written wrong, perhaps one from "#".
    p.description.unread_source = true;
    if (starts_with_byte_order_mark(p)) {
        fail(p, p.token, 3, "the file begins with a byte order mark (bytes EF BB BF): save it as UTF-8 without a BOM");
    } else {
        expected(p, "'(' to begin a transition or '//' to begin a comment");
    }
}

}  // namespace

// description -> { comment newline | line } end
Description parse_description(std::string_view bytes, std::vector<Diagnostic>& diagnostics) {
    Description description;
    Parser p{bytes, Lexer{bytes}, Token{}, description, diagnostics, {}};
    // At most two new names a line: no rehashing on large descriptions.
    p.numbers.reserve(2 * static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 2);
    advance(p);
    for (;;) {
        while (p.token.kind == TokenKind::comment) {
            advance(p);
            if (p.token.kind != TokenKind::newline) fail(p, p.token, 0, no_final_newline);
            advance(p);
        }
        if (p.token.kind == TokenKind::end) return description;
        if (p.token.kind == TokenKind::lparen)
            read_line(p);
        else
            reject_line_start(p);
        advance(p);
    }
}
