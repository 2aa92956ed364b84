/*
 * Cuts the description into tokens on demand: next_token skips blanks, picks the kind by the first
 * byte and moves the position past the token. All progress is kept in the Lexer, so a caller can
 * look ahead on a copy of it. No byte is refused here; judging what fits is left to the caller.
 */
#include "lint/lexer.h"

bool is_name_character(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

std::string_view token_text(std::string_view bytes, const Token& token) {
    return bytes.substr(token.offset, token.length);
}

Token next_token(Lexer& lexer) {
    std::string_view bytes = lexer.bytes;
    std::size_t at = lexer.position;
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
    // Taken before the switch moves the line count, so a newline token carries the line it ends.
    // With line_start 10, a token at offset 12 has column 3.
    Token token{TokenKind::end, at, 0, lexer.line, at - lexer.line_start + 1};
    if (at == bytes.size()) {
        lexer.position = at;
        return token;
    }
    auto next_is = [&](char c) { return at + 1 < bytes.size() && bytes[at + 1] == c; };
    std::size_t end = at + 1;
    switch (bytes[at]) {
        case '\n':
            token.kind = TokenKind::newline;
            ++lexer.line;
            lexer.line_start = end;
            break;
        case '(': token.kind = TokenKind::lparen; break;
        case ')': token.kind = TokenKind::rparen; break;
        case ',': token.kind = TokenKind::comma; break;
        case '*':
        case '>': token.kind = TokenKind::condition; break;
        case '=': token.kind = TokenKind::equal; break;
        case '+': token.kind = TokenKind::action; break;
        case '-':
            // "->" must touch to be one token of length 2; "- >" gives an action, then a
            // condition.
            token.kind = next_is('>') ? TokenKind::arrow : TokenKind::action;
            if (token.kind == TokenKind::arrow) ++end;
            break;
        case '#':
            // A "#" with no name characters after it is a state too, of length 1.
            token.kind = TokenKind::state;
            while (end < bytes.size() && is_name_character(static_cast<unsigned char>(bytes[end]))) ++end;
            break;
        case '/':
            // A single "/" is an ordinary character. A comment stops before its newline, which
            // comes as the next token and so is still counted.
            if (next_is('/')) {
                token.kind = TokenKind::comment;
                while (end < bytes.size() && bytes[end] != '\n') ++end;
            } else {
                token.kind = TokenKind::character;
            }
            break;
        default: token.kind = TokenKind::character; break;
    }
    token.length = end - at;
    lexer.position = end;
    return token;
}
