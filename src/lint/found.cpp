/*
 * Turns a token into the words a message uses for it and the number of bytes to underline.
 */
#include "lint/found.h"

#include "lint/text.h"

std::string quoted(std::string_view bytes) {
    std::string out = "'";
    out += show_bytes(bytes);
    out += '\'';
    return out;
}

Found describe_found(std::string_view bytes, const Token& token) {
    switch (token.kind) {
        case TokenKind::end: return {"the end of the file", 0};
        case TokenKind::newline: return {"the end of the line", 0};
        case TokenKind::comment: return {"a comment", token.length};
        default: break;
    }
    std::size_t length = token.length;
    // Other kinds keep the token's own length, as a state token already holds its name characters.
    // For "q0," the token is "q", and the loop takes in "0" and stops at the comma with length 2.
    if (token.kind == TokenKind::character && is_name_character(static_cast<unsigned char>(bytes[token.offset])))
        while (token.offset + length < bytes.size() &&
               is_name_character(static_cast<unsigned char>(bytes[token.offset + length])))
            ++length;
    return {quoted(bytes.substr(token.offset, length)), length};
}
