// The token scanner: cuts yyin into tokens, setting yytext and yyleng.
#pragma once

#include <cstdio>

// Returns the code of the next token (see tokens.h).
int yylex();

// Called at the end of the stream; 1 means no further input follows.
int yywrap();

// Drops the buffer and all scanning state and makes `in` the stream, as at
// program start. Lets one process scan several streams (used by tests).
void reset_scanner(FILE* in);
