// A counter kept as the text of its trace field ("%3u"), moved by one in
// place as a step moves the counter: no conversion to decimal per line.
//
// A field of up to 8 columns (values below 10^8) is one word, its bytes in
// order from the lowest up, so a line takes it with one store; the field
// widens past 3 columns as the number gains digits and narrows again as it
// loses them. Larger values, which only traces of 10^8 lines and more
// reach, are formatted from the number.
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

struct CounterText {
    uint64_t value;
    uint64_t chars;  // the field's bytes, zero above them; unused when width is 0
    uint32_t width;  // 3 to 8 columns, or 0: formatted from value
};

namespace counter_text_detail {

constexpr uint64_t ones = 0x0101010101010101;
constexpr uint32_t word_columns = 8;
constexpr uint64_t word_limit = 100000000;  // the first value of 9 digits

// The mask of bytes [from, from + count) of a word; count below 8.
constexpr uint64_t byte_mask(uint32_t from, uint32_t count) { return ((uint64_t{1} << (8 * count)) - 1) << (8 * from); }

// How many of the field's last columns hold `digit`.
inline uint32_t trailing(const CounterText& t, unsigned char digit) {
    const uint64_t others = (t.chars ^ ones * digit) << (8 * (word_columns - t.width));
    return others == 0 ? t.width : static_cast<uint32_t>(std::countl_zero(others)) / 8;
}

inline unsigned char byte_at(uint64_t chars, uint32_t k) { return static_cast<unsigned char>(chars >> (8 * k)); }

}  // namespace counter_text_detail

// The field of `value`.
inline CounterText counter_text(uint64_t value) {
    using namespace counter_text_detail;
    CounterText t{value, 0, 0};
    if (value >= word_limit) return t;
    char digits[word_columns];
    const uint32_t n = static_cast<uint32_t>(std::to_chars(digits, digits + word_columns, value).ptr - digits);
    t.width = n < 3 ? 3 : n;
    for (uint32_t k = 0; k < t.width; ++k) {
        const unsigned char c = k + n < t.width ? ' ' : static_cast<unsigned char>(digits[k + n - t.width]);
        t.chars |= uint64_t{c} << (8 * k);
    }
    return t;
}

inline void increment(CounterText& t) {
    using namespace counter_text_detail;
    ++t.value;
    if (t.width == 0) return;
    const uint64_t last = uint64_t{1} << (8 * (t.width - 1));
    if (byte_at(t.chars, t.width - 1) != '9') {  // nine times in ten
        t.chars += last;
        return;
    }
    const uint32_t nines = trailing(t, '9');
    if (nines == t.width) {  // 9...9 in every column: one more digit
        if (t.value == word_limit) {
            t.width = 0;
            return;
        }
        t.chars = '1' | (ones * '0' & byte_mask(1, t.width));
        ++t.width;
        return;
    }
    const uint32_t k = t.width - 1 - nines;  // the column that goes up; 9s after it turn to 0s
    t.chars -= ones * 9 & byte_mask(k + 1, nines);
    t.chars += uint64_t{byte_at(t.chars, k) == ' ' ? 0x11u : 1u} << (8 * k);  // a blank becomes 1
}

// On a counter that is not zero.
inline void decrement(CounterText& t) {
    using namespace counter_text_detail;
    if (t.value-- == word_limit) {
        t = counter_text(t.value);
        return;
    }
    if (t.width == 0) return;
    const uint64_t last = uint64_t{1} << (8 * (t.width - 1));
    if (byte_at(t.chars, t.width - 1) != '0') {  // nine times in ten
        t.chars -= last;
        return;
    }
    const uint32_t zeros = trailing(t, '0');
    const uint32_t k = t.width - 1 - zeros;  // the column that goes down; 0s after it turn to 9s
    t.chars += ones * 9 & byte_mask(k + 1, zeros);
    t.chars -= uint64_t{1} << (8 * k);
    const bool leading = k == 0 || byte_at(t.chars, k - 1) == ' ';
    if (zeros == 0 || !leading || byte_at(t.chars, k) != '0') return;
    // The leading digit became 0: a blank in a field of 3 columns, else the
    // field loses its first column.
    if (t.width == 3) {
        t.chars -= uint64_t{0x10} << (8 * k);
    } else {
        t.chars >>= 8;
        --t.width;
    }
}

// Writes the field at `out` (which has room for 8 bytes more than the
// field); returns its end.
inline char* put_counter(char* out, const CounterText& t) {
    if (t.width == 0) return std::to_chars(out, out + 20, t.value).ptr;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &t.chars, sizeof t.chars);
    } else {
        for (uint32_t k = 0; k < counter_text_detail::word_columns; ++k)
            out[k] = static_cast<char>(counter_text_detail::byte_at(t.chars, k));
    }
    return out + t.width;
}
