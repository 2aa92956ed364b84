// Cutting a description into tokens, each with its place in the file. The
// tokens are those of ctrsim's scanner, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class TokenKind : std::uint8_t {
    end,        // no byte left
    lparen,     // (
    rparen,     // )
    comma,      // ,
    arrow,      // ->
    state,      // # followed by name characters
    character,  // any single byte that begins no other token
    condition,  // * or >
    equal,      // =
    action,     // + or -
    newline,    // \n
    comment,    // // up to the end of the line
};

struct Token {
    TokenKind kind = TokenKind::end;
    std::size_t offset = 0;  // first byte in the description
    std::size_t length = 0;  // 0 at the end
    std::size_t line = 1;
    std::size_t column = 1;  // 1-based byte column
};

struct Lexer {
    std::string_view bytes;
    std::size_t position = 0;
    std::size_t line = 1;
    std::size_t line_start = 0;
};

// Skips blanks and returns the next token; at the end, the end again and again.
Token next_token(Lexer& lexer);

std::string_view token_text(std::string_view bytes, const Token& token);

bool is_name_character(unsigned char c);
