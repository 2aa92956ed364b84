#include "reader/parser.h"

#include <cstdio>

#include "common/output.h"
#include "common/records.h"
#include "common/tables.h"
#include "reader/registry.h"
#include "reader/scanner.h"
#include "reader/tokens.h"

namespace {

bool is_condition(int token) { return token == TOKEN_COND || token == TOKEN_EQUAL; }
bool is_action(int token) { return token == TOKEN_ACTION || token == TOKEN_EQUAL; }

// Reads one token and fails in `state` unless it has the code `expected`.
void expect(int expected, int state) {
    if (yylex() != expected) error(state, yytext);
}

}  // namespace

void error(int state, const char* text) {
    std::fprintf(stderr, "Parse error: line %d, %d, \"%s\"\n", line_count, state, text);
    end_program(1);
}

void check_action(int cond, int action) {
    if (action != '-') return;
    if (cond == '=') std::fputs("Caution: counter decrement when zero\n", stderr);
    if (cond == '*') std::fputs("Caution: possible counter decrement when zero\n", stderr);
}

// line -> "(" state "," [symbol] "," cond "," cond ")" "->"
//         "(" state "," action "," action ")" [comment] newline
// The "(" has been read. The parser states run 0, 2, 1, 3, 4, 5, 6, 7 along
// the line; each names itself in the message of the error it finds.
void read_line() {
    Transition* record = new_transition();

    // 0: the source state
    expect(TOKEN_STATE, 0);
    record->from_state = get_state();
    if (yytext[1] == '\0') start_state = record->from_state;

    // 2: "," [symbol] ","  -- a symbol is any one-byte token but the newline
    expect(TOKEN_COMMA, 2);
    int token = yylex();
    if (token == TOKEN_COMMA) {
        record->symbol = 0;
    } else {
        if (token == TOKEN_NEWLINE || yytext[1] != '\0') error(2, yytext);
        record->symbol = static_cast<unsigned char>(yytext[0]);
        expect(TOKEN_COMMA, 2);
    }

    // 1: the condition on c1
    if (!is_condition(yylex())) error(1, yytext);
    record->cond1 = yytext[0];

    // 3: "," the condition on c2
    expect(TOKEN_COMMA, 3);
    if (!is_condition(yylex())) error(3, yytext);
    record->cond2 = yytext[0];

    // 4: ")" "->" "(" the target state
    expect(TOKEN_RPAREN, 4);
    expect(TOKEN_ARROW, 4);
    expect(TOKEN_LPAREN, 4);
    expect(TOKEN_STATE, 4);
    record->to_state = get_state();

    // 5: "," the action on c1
    expect(TOKEN_COMMA, 5);
    if (!is_action(yylex())) error(5, yytext);
    record->action1 = yytext[0];
    check_action(record->cond1, record->action1);

    // 6: "," the action on c2
    expect(TOKEN_COMMA, 6);
    if (!is_action(yylex())) error(6, yytext);
    record->action2 = yytext[0];
    check_action(record->cond2, record->action2);

    // 7: ")" [comment] newline
    expect(TOKEN_RPAREN, 7);
    token = yylex();
    if (token == TOKEN_COMMENT) token = yylex();
    if (token != TOKEN_NEWLINE) error(7, yytext);

    record->next = transitions;
    transitions = record;
}

// description -> { comment newline | line } end
void read_description() {
    int token = yylex();
    for (;;) {
        while (token == TOKEN_COMMENT) {
            if (yylex() != TOKEN_NEWLINE) error(1, yytext);
            token = yylex();
        }
        if (token == TOKEN_END) return;
        if (token != TOKEN_LPAREN) error(0, yytext);
        read_line();
        token = yylex();
    }
}
