// Whether an answer is one JSON value, as the page's JSON.parse reads it
// after decoding the bytes as UTF-8: bytes from 0x80 up stand for
// characters inside strings, control bytes never appear raw.
#pragma once

#include <cstddef>
#include <string_view>

namespace json_check {

// Cursor that the grammar functions below share by reference. They consume from `at` onward and do
// not rewind on a mismatch, so a caller must give up once one returns false. `at` never passes the
// end of `text`, which keeps the `substr` in `word` from throwing.
struct Reader {
    std::string_view text;
    std::size_t at = 0;
    int depth = 0;

    bool more() const { return at < text.size(); }
    // Gives a zero byte at the end, which starts no token; `take` also asks `more`, to tell the
    // end from a real zero byte.
    char peek() const { return more() ? text[at] : '\0'; }
    void blanks() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at;
    }
    bool take(char c) {
        if (peek() != c || !more()) return false;
        ++at;
        return true;
    }
    bool word(std::string_view w) {
        if (text.substr(at, w.size()) != w) return false;
        at += w.size();
        return true;
    }
};

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

inline bool string(Reader& r) {
    if (!r.take('"')) return false;
    while (r.more()) {
        const auto c = static_cast<unsigned char>(r.text[r.at++]);
        if (c == '"') return true;
        if (c < 0x20) return false;
        if (c != '\\') continue;
        if (!r.more()) return false;
        const char e = r.text[r.at++];
        if (e == 'u') {
            for (int i = 0; i < 4; ++i)
                if (!r.more() || !is_hex(r.text[r.at++])) return false;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
            return false;
        }
    }
    return false;
}

inline bool number(Reader& r) {
    r.take('-');
    // A leading zero stands alone. On `01` this takes the 0 and returns true with the 1 left over,
    // which the caller rejects as neither a separator nor the end.
    if (r.take('0')) {
    } else if (is_digit(r.peek())) {
        while (is_digit(r.peek())) ++r.at;
    } else {
        return false;
    }
    if (r.take('.')) {
        if (!is_digit(r.peek())) return false;
        while (is_digit(r.peek())) ++r.at;
    }
    if (r.peek() == 'e' || r.peek() == 'E') {
        ++r.at;
        if (!r.take('+')) r.take('-');
        if (!is_digit(r.peek())) return false;
        while (is_digit(r.peek())) ++r.at;
    }
    return true;
}

bool value(Reader& r);

// The items of an array or the members of an object, up to `close`.
inline bool items(Reader& r, char close, bool members) {
    r.blanks();
    if (r.take(close)) return true;
    for (;;) {
        r.blanks();
        if (members) {
            if (!string(r)) return false;
            r.blanks();
            if (!r.take(':')) return false;
        }
        if (!value(r)) return false;
        r.blanks();
        if (r.take(close)) return true;
        // A comma demands another item, so `[1,]` fails when `value` meets the bracket. Only the
        // check ahead of the loop lets a container be empty.
        if (!r.take(',')) return false;
    }
}

inline bool value(Reader& r) {
    r.blanks();
    // Bounds the recursion through `items`. The outermost value has depth 1, so 64 nested arrays
    // pass when the innermost is empty and fail when it holds a number.
    if (++r.depth > 64) return false;
    bool ok;
    switch (r.peek()) {
        case '{': ++r.at, ok = items(r, '}', true); break;
        case '[': ++r.at, ok = items(r, ']', false); break;
        case '"': ok = string(r); break;
        case 't': ok = r.word("true"); break;
        case 'f': ok = r.word("false"); break;
        case 'n': ok = r.word("null"); break;
        default: ok = number(r);
    }
    --r.depth;
    return ok;
}

}  // namespace json_check

inline bool valid_json(std::string_view text) {
    json_check::Reader r{text};
    if (!json_check::value(r)) return false;
    r.blanks();
    return !r.more();
}
