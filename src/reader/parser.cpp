#include "reader/parser.h"

#include <atomic>
#include <string>

#include "reader/tokens.h"

namespace {

// What a token test sees after a scanner failure: it fails every test, and
// `error` then reports the scanner's message.
constexpr int token_failed = -1;

int next_token(Reader& r) {
    const int token = yylex(r.scanner);
    return r.scanner.failure != nullptr ? token_failed : token;
}

bool is_condition(int token) { return token == TOKEN_COND || token == TOKEN_EQUAL; }
bool is_action(int token) { return token == TOKEN_ACTION || token == TOKEN_EQUAL; }

// Reads one token and fails in `state` unless it has the code `expected`.
bool expect(Reader& r, int expected, int state) { return next_token(r) == expected || error(r, state); }

int32_t read_state(Reader& r) {
    return get_state(r.registry, r.machine.arena, {r.scanner.yytext, static_cast<std::size_t>(r.scanner.yyleng)});
}

}  // namespace

bool error(Reader& r, int state) {
    if (r.scanner.failure != nullptr) {
        r.failure = Failure{r.scanner.failure, 2};
        return false;
    }
    // "Parse error: line %d, %d, \"%s\"\n": the text is printed as a C string.
    r.failure = quoting_failure(
        "Parse error: line " + std::to_string(r.scanner.line_count) + ", " + std::to_string(state) + ", \"",
        r.scanner.yytext, "\"\n", 1);
    return false;
}

void check_action(Output& cautions, int cond, int action) {
    if (action != '-') return;
    if (cond == '=') out_text(cautions, "Caution: counter decrement when zero\n");
    if (cond == '*') out_text(cautions, "Caution: possible counter decrement when zero\n");
}

// line -> "(" state "," [symbol] "," cond "," cond ")" "->"
//         "(" state "," action "," action ")" [comment] newline
// The "(" has been read. The parser states run 0, 2, 1, 3, 4, 5, 6, 7 along
// the line; each names itself in the message of the error it finds.
bool read_line(Reader& r) {
    Transition* record = new_transition(r.machine.records);
    const char* const& text = r.scanner.yytext;

    // 0: the source state
    if (!expect(r, TOKEN_STATE, 0)) return false;
    record->from_state = read_state(r);
    if (text[1] == '\0') r.machine.start_state = record->from_state;

    // 2: "," [symbol] ","  -- a symbol is any one-byte token but the newline
    if (!expect(r, TOKEN_COMMA, 2)) return false;
    int token = next_token(r);
    if (token == TOKEN_COMMA) {
        record->symbol = 0;
    } else {
        if (token == token_failed || token == TOKEN_NEWLINE || text[1] != '\0') return error(r, 2);
        record->symbol = static_cast<unsigned char>(text[0]);
        if (!expect(r, TOKEN_COMMA, 2)) return false;
    }

    // 1: the condition on c1
    if (!is_condition(next_token(r))) return error(r, 1);
    record->cond1 = text[0];

    // 3: "," the condition on c2
    if (!expect(r, TOKEN_COMMA, 3)) return false;
    if (!is_condition(next_token(r))) return error(r, 3);
    record->cond2 = text[0];

    // 4: ")" "->" "(" the target state
    if (!expect(r, TOKEN_RPAREN, 4) || !expect(r, TOKEN_ARROW, 4) || !expect(r, TOKEN_LPAREN, 4) ||
        !expect(r, TOKEN_STATE, 4))
        return false;
    record->to_state = read_state(r);

    // 5: "," the action on c1
    if (!expect(r, TOKEN_COMMA, 5)) return false;
    if (!is_action(next_token(r))) return error(r, 5);
    record->action1 = text[0];
    check_action(r.cautions, record->cond1, record->action1);

    // 6: "," the action on c2
    if (!expect(r, TOKEN_COMMA, 6)) return false;
    if (!is_action(next_token(r))) return error(r, 6);
    record->action2 = text[0];
    check_action(r.cautions, record->cond2, record->action2);

    // 7: ")" [comment] newline
    if (!expect(r, TOKEN_RPAREN, 7)) return false;
    token = next_token(r);
    if (token == TOKEN_COMMENT) token = next_token(r);
    if (token != TOKEN_NEWLINE) return error(r, 7);

    record->next = r.transitions;
    r.transitions = record;
    return true;
}

// description -> { comment newline | line } end
bool read_description(Reader& r) {
    int token = next_token(r);
    for (;;) {
        while (token == TOKEN_COMMENT) {
            if (next_token(r) != TOKEN_NEWLINE) return error(r, 1);
            r.machine.comments_after.push_back(r.machine.records.count);
            token = next_token(r);
        }
        if (token == TOKEN_END) return true;
        if (token != TOKEN_LPAREN) return error(r, 0);
        if (!read_line(r)) return false;
        token = next_token(r);
    }
}

// The registry already holds the names in number order.
void build_state_table(Reader& r) {
    Machine& m = r.machine;
    static std::atomic<uint64_t> serials{0};
    m.serial = ++serials;
    m.num_states = static_cast<int32_t>(r.registry.names.size());
    m.state_table = std::move(r.registry.names);
    m.name_lengths = std::move(r.registry.lengths);
}

void print_state_table(const Machine& m, Output& out) {
    out_text(out, "States (number, name):\n");
    for (int32_t i = 0; i < m.num_states; ++i) {
        out_text(out, "  ");
        out_int(out, i);
        out_text(out, ", ");
        out_text(out, state_name(m, i));
        out_text(out, i == m.start_state ? "      (start state)\n" : "\n");
    }
}
