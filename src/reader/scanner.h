// The token scanner: cuts a description into tokens, setting yytext and
// yyleng. All of its state is in a Scanner, so several can be open at once.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

struct Scanner {
    FILE* yyin = nullptr;           // the stream read,
    std::string_view bytes;         // or, when yyin is null, these bytes
    std::size_t bytes_taken = 0;    // how many of them have been read
    char* yytext = nullptr;         // the text of the token just returned
    int yyleng = 0;                 // its length
    int line_count = 1;             // 1 + the newline tokens returned so far
    const char* failure = nullptr;  // a fatal read or buffer failure (status 2)

    char* buffer = nullptr;  // room bytes of data, then two zero end marks
    std::size_t room = 0;
    std::size_t data_end = 0;     // bytes of data in the buffer
    std::size_t token_start = 0;  // first byte of the token being recognised
    std::size_t cursor = 0;       // next byte to look at
    bool started = false;
    bool from_terminal = false;
    bool holding = false;  // buffer[cursor] was replaced by yytext's end zero
    char held_byte = 0;

    Scanner() = default;
    explicit Scanner(FILE* in) : yyin(in) {}
    explicit Scanner(std::string_view in) : bytes(in) {}
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;
    ~Scanner();
};

// Returns the code of the next token (see tokens.h). After a failure (a read
// error, or no memory to grow the buffer) `failure` holds its message and
// every call returns TOKEN_END.
int yylex(Scanner& scanner);

// Called at the end of the stream; 1 means no further input follows.
int yywrap();
