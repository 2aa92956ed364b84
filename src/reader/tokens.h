// Token codes returned by yylex and tested by the parser.
#pragma once

enum Token : int {
    TOKEN_END = 0,       // end of input
    TOKEN_LPAREN = 1,    // (
    TOKEN_RPAREN = 2,    // )
    TOKEN_COMMA = 3,     // ,
    TOKEN_ARROW = 4,     // ->
    TOKEN_STATE = 5,     // # followed by name characters
    TOKEN_CHAR = 6,      // any single byte that begins no other token
    TOKEN_COND = 7,      // * or >
    TOKEN_EQUAL = 8,     // =
    TOKEN_ACTION = 9,    // + or -
    TOKEN_NEWLINE = 10,  // \n
    TOKEN_COMMENT = 11,  // // up to the end of the line
};
