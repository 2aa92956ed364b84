// Hand-written scanner over one growable buffer.
//
// The buffer holds the bytes read from the stream (or taken from memory) with two zero bytes behind the
// last one. Zero bytes inside the data are ordinary bytes: the end of the data
// is known by position (data_end), never by a zero. yytext points into the
// buffer; the byte behind the token is replaced by a zero and put back at the
// next call.
#include "reader/scanner.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/heap.h"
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

constexpr const char* read_failed = "Fatal error: reading the description failed\n";
constexpr const char* buffer_overflow = "Fatal error: scanner input buffer overflow\n";

void mark_end_of_data(Scanner& s) {
    s.buffer[s.data_end] = '\0';
    s.buffer[s.data_end + 1] = '\0';
}

// Empties the buffer and notes again whether the stream is a terminal.
void set_up_buffer(Scanner& s) {
    s.data_end = s.token_start = s.cursor = 0;
    mark_end_of_data(s);
    s.from_terminal = s.yyin != nullptr && isatty(fileno(s.yyin)) != 0;
}

void start(Scanner& s) {
    s.room = initial_room;
    s.buffer = static_cast<char*>(xmalloc(s.room + 2));
    s.started = true;
    set_up_buffer(s);
}

// Doubles the room; a token may not outgrow what yyleng can count.
bool grow(Scanner& s) {
    constexpr std::size_t most = INT_MAX;
    if (s.room == most) return false;
    const std::size_t bigger_room = s.room > most / 2 ? most : s.room * 2;
    char* bigger = static_cast<char*>(std::realloc(s.buffer, bigger_room + 2));
    if (bigger == nullptr) return false;
    s.buffer = bigger;
    s.room = bigger_room;
    return true;
}

std::size_t read_bytes(Scanner& s, char* into, std::size_t wanted) {
    const std::size_t got = std::min(wanted, s.bytes.size() - s.bytes_taken);
    if (got == 0) return 0;  // an empty view may have no data at all
    std::memcpy(into, s.bytes.data() + s.bytes_taken, got);
    s.bytes_taken += got;
    return got;
}

std::size_t read_block(Scanner& s, char* into, std::size_t wanted) {
    for (;;) {
        std::size_t got = std::fread(into, 1, wanted, s.yyin);
        if (got > 0 || !std::ferror(s.yyin)) return got;
        if (errno != EINTR) {
            s.failure = read_failed;
            return 0;
        }
        std::clearerr(s.yyin);
    }
}

// From a terminal: byte by byte up to a newline, so that nothing waits for
// input beyond the current line.
std::size_t read_terminal(Scanner& s, char* into, std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
        int c = std::getc(s.yyin);
        if (c == EOF) {
            if (std::ferror(s.yyin)) s.failure = read_failed;
            break;
        }
        into[got++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return got;
}

// Keeps the unfinished token, reads more behind it; false at the end of the
// stream and after a failure.
bool refill(Scanner& s) {
    if (s.failure != nullptr) return false;
    if (s.token_start > 0) {
        std::memmove(s.buffer, s.buffer + s.token_start, s.data_end - s.token_start);
        s.cursor -= s.token_start;
        s.data_end -= s.token_start;
        s.token_start = 0;
    }
    if (s.data_end == s.room && !grow(s)) {
        s.failure = buffer_overflow;
        return false;
    }
    std::size_t wanted = s.room - s.data_end;
    if (wanted > block_size) wanted = block_size;
    char* into = s.buffer + s.data_end;
    std::size_t got = s.yyin == nullptr ? read_bytes(s, into, wanted)
                      : s.from_terminal ? read_terminal(s, into, wanted)
                                        : read_block(s, into, wanted);
    s.data_end += got;
    mark_end_of_data(s);
    return got > 0 && s.failure == nullptr;
}

inline bool have_byte(Scanner& s) { return s.cursor < s.data_end || refill(s); }

// Consumes the next byte when it is `expected`.
inline bool next_is(Scanner& s, char expected) {
    if (!have_byte(s) || s.buffer[s.cursor] != expected) return false;
    ++s.cursor;
    return true;
}

int finish(Scanner& s, int code) {
    s.yytext = s.buffer + s.token_start;
    s.yyleng = static_cast<int>(s.cursor - s.token_start);
    s.held_byte = s.buffer[s.cursor];
    s.buffer[s.cursor] = '\0';
    s.holding = true;
    return code;
}

void skip_comment_body(Scanner& s) {
    for (;;) {
        const void* newline = std::memchr(s.buffer + s.cursor, '\n', s.data_end - s.cursor);
        if (newline != nullptr) {
            s.cursor = static_cast<std::size_t>(static_cast<const char*>(newline) - s.buffer);
            return;
        }
        s.cursor = s.data_end;
        if (!refill(s)) return;  // cut short by the end of input: still one comment
    }
}

// The end of input, or a failure: empty text over the two end marks.
int end_of_input(Scanner& s) {
    yywrap();
    set_up_buffer(s);
    s.yytext = s.buffer;
    return TOKEN_END;
}

}  // namespace

Scanner::~Scanner() { std::free(buffer); }

int yywrap() { return 1; }

int yylex(Scanner& s) {
    if (!s.started) start(s);
    if (s.holding) {
        s.buffer[s.cursor] = s.held_byte;
        s.holding = false;
    }
    if (s.failure != nullptr) return end_of_input(s);
    for (;;) {
        s.token_start = s.cursor;
        if (!have_byte(s)) return end_of_input(s);
        const char c = s.buffer[s.cursor++];
        switch (c) {
            case ' ':
            case '\t':
                // Blanks are dropped as they are passed, so a long run of them
                // never has to be kept in the buffer.
                while (true) {
                    s.token_start = s.cursor;
                    if (!have_byte(s) || byte_kind[static_cast<unsigned char>(s.buffer[s.cursor])] != KIND_BLANK) break;
                    ++s.cursor;
                }
                continue;
            case '\n': ++s.line_count; return finish(s, TOKEN_NEWLINE);
            case '(': return finish(s, TOKEN_LPAREN);
            case ')': return finish(s, TOKEN_RPAREN);
            case ',': return finish(s, TOKEN_COMMA);
            case '-': return finish(s, next_is(s, '>') ? TOKEN_ARROW : TOKEN_ACTION);
            case '+': return finish(s, TOKEN_ACTION);
            case '*':
            case '>': return finish(s, TOKEN_COND);
            case '=': return finish(s, TOKEN_EQUAL);
            case '#':
                while (have_byte(s) && byte_kind[static_cast<unsigned char>(s.buffer[s.cursor])] == KIND_NAME)
                    ++s.cursor;
                return finish(s, TOKEN_STATE);
            case '/':
                if (!next_is(s, '/')) return finish(s, TOKEN_CHAR);
                skip_comment_body(s);
                return finish(s, TOKEN_COMMENT);
            default: return finish(s, TOKEN_CHAR);
        }
    }
}
