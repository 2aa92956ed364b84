// Hand-written scanner over one growable buffer.
//
// The buffer holds the bytes read from yyin with two zero bytes behind the
// last one. Zero bytes inside the data are ordinary bytes: the end of the data
// is known by position (data_end), never by a zero. yytext points into the
// buffer; the byte behind the token is replaced by a zero and put back at the
// next call.
#include "reader/scanner.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/memory.h"
#include "common/output.h"
#include "common/tables.h"
#include "reader/tokens.h"

namespace {

enum ByteKind : unsigned char { KIND_OTHER, KIND_BLANK, KIND_NEWLINE, KIND_NAME, KIND_PUNCT };

constexpr std::array<unsigned char, 256> make_byte_kinds() {
    std::array<unsigned char, 256> kinds{};
    kinds[' '] = KIND_BLANK;
    kinds['\t'] = KIND_BLANK;
    kinds['\n'] = KIND_NEWLINE;
    for (int c = '0'; c <= '9'; ++c) kinds[c] = KIND_NAME;
    for (int c = 'A'; c <= 'Z'; ++c) kinds[c] = KIND_NAME;
    for (int c = 'a'; c <= 'z'; ++c) kinds[c] = KIND_NAME;
    kinds['_'] = KIND_NAME;
    for (unsigned char c : std::string_view("#()*+,-/=>")) kinds[c] = KIND_PUNCT;
    return kinds;
}

constexpr std::array<unsigned char, 256> byte_kind = make_byte_kinds();

constexpr std::size_t initial_room = 16384;
constexpr std::size_t block_size = 8192;

char* buffer = nullptr;  // room bytes of data, then two zero end marks
std::size_t room = 0;
std::size_t data_end = 0;     // bytes of data in the buffer
std::size_t token_start = 0;  // first byte of the token being recognised
std::size_t cursor = 0;       // next byte to look at
bool started = false;
bool from_terminal = false;
bool holding = false;  // buffer[cursor] was replaced by yytext's end zero
char held_byte = 0;

[[noreturn]] void fail(const char* message) {
    std::fputs(message, stderr);
    end_program(2);
}

void mark_end_of_data() {
    buffer[data_end] = '\0';
    buffer[data_end + 1] = '\0';
}

// Empties the buffer and notes again whether the stream is a terminal.
void set_up_buffer() {
    data_end = token_start = cursor = 0;
    mark_end_of_data();
    from_terminal = isatty(fileno(yyin)) != 0;
}

void start() {
    if (yyin == nullptr) yyin = stdin;
    room = initial_room;
    buffer = static_cast<char*>(std::malloc(room + 2));
    if (buffer == nullptr) die_out_of_memory();
    started = true;
    set_up_buffer();
}

// Doubles the room; a token may not outgrow what yyleng can count.
void grow() {
    constexpr std::size_t most = INT_MAX;
    if (room == most) fail("Fatal error: scanner input buffer overflow\n");
    const std::size_t bigger_room = room > most / 2 ? most : room * 2;
    char* bigger = static_cast<char*>(std::realloc(buffer, bigger_room + 2));
    if (bigger == nullptr) fail("Fatal error: scanner input buffer overflow\n");
    buffer = bigger;
    room = bigger_room;
}

[[noreturn]] void fail_read() { fail("Fatal error: reading the description failed\n"); }

std::size_t read_block(char* into, std::size_t wanted) {
    for (;;) {
        std::size_t got = std::fread(into, 1, wanted, yyin);
        if (got > 0 || !std::ferror(yyin)) return got;
        if (errno != EINTR) fail_read();
        std::clearerr(yyin);
    }
}

// From a terminal: byte by byte up to a newline, so that nothing waits for
// input beyond the current line.
std::size_t read_terminal(char* into, std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
        int c = std::getc(yyin);
        if (c == EOF) {
            if (std::ferror(yyin)) fail_read();
            break;
        }
        into[got++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return got;
}

// Keeps the unfinished token, reads more behind it; false at end of stream.
bool refill() {
    if (token_start > 0) {
        std::memmove(buffer, buffer + token_start, data_end - token_start);
        cursor -= token_start;
        data_end -= token_start;
        token_start = 0;
    }
    if (data_end == room) grow();
    std::size_t wanted = room - data_end;
    if (wanted > block_size) wanted = block_size;
    std::size_t got = from_terminal ? read_terminal(buffer + data_end, wanted) : read_block(buffer + data_end, wanted);
    data_end += got;
    mark_end_of_data();
    return got > 0;
}

inline bool have_byte() { return cursor < data_end || refill(); }

// Consumes the next byte when it is `expected`.
inline bool next_is(char expected) {
    if (!have_byte() || buffer[cursor] != expected) return false;
    ++cursor;
    return true;
}

int finish(int code) {
    yytext = buffer + token_start;
    yyleng = static_cast<int>(cursor - token_start);
    held_byte = buffer[cursor];
    buffer[cursor] = '\0';
    holding = true;
    return code;
}

void skip_comment_body() {
    for (;;) {
        const void* newline = std::memchr(buffer + cursor, '\n', data_end - cursor);
        if (newline != nullptr) {
            cursor = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer);
            return;
        }
        cursor = data_end;
        if (!refill()) return;  // cut short by the end of input: still one comment
    }
}

}  // namespace

int yywrap() { return 1; }

void reset_scanner(FILE* in) {
    std::free(buffer);
    buffer = nullptr;
    room = data_end = token_start = cursor = 0;
    started = holding = from_terminal = false;
    yyin = in;
    yytext = nullptr;
    yyleng = 0;
    line_count = 1;
}

int yylex() {
    if (!started) start();
    if (holding) {
        buffer[cursor] = held_byte;
        holding = false;
    }
    for (;;) {
        token_start = cursor;
        if (!have_byte()) {
            yywrap();
            set_up_buffer();
            yytext = buffer;
            return TOKEN_END;
        }
        const char c = buffer[cursor++];
        switch (c) {
            case ' ':
            case '\t':
                // Blanks are dropped as they are passed, so a long run of them
                // never has to be kept in the buffer.
                while (true) {
                    token_start = cursor;
                    if (!have_byte() || byte_kind[static_cast<unsigned char>(buffer[cursor])] != KIND_BLANK) break;
                    ++cursor;
                }
                continue;
            case '\n': ++line_count; return finish(TOKEN_NEWLINE);
            case '(': return finish(TOKEN_LPAREN);
            case ')': return finish(TOKEN_RPAREN);
            case ',': return finish(TOKEN_COMMA);
            case '-': return finish(next_is('>') ? TOKEN_ARROW : TOKEN_ACTION);
            case '+': return finish(TOKEN_ACTION);
            case '*':
            case '>': return finish(TOKEN_COND);
            case '=': return finish(TOKEN_EQUAL);
            case '#':
                while (have_byte() && byte_kind[static_cast<unsigned char>(buffer[cursor])] == KIND_NAME) ++cursor;
                return finish(TOKEN_STATE);
            case '/':
                if (!next_is('/')) return finish(TOKEN_CHAR);
                skip_comment_body();
                return finish(TOKEN_COMMENT);
            default: return finish(TOKEN_CHAR);
        }
    }
}
