/*
 * Formats trace lines straight into the caller's buffer, with no bounds check and no terminating
 * zero, so the caller must provide the room. Each field of a line starts where the one before it
 * ended, so text or a counter wider than its column pushes the rest along instead of being cut.
 * Small counters are copied from tables computed at compile time.
 */
#include "machine/trace_format.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

// "  0" to "999": the counters of almost every trace line.
constexpr std::array<char, 4000> make_small_numbers() {
    std::array<char, 4000> table{};
    for (int n = 0; n < 1000; ++n) {
        char* cell = &table[4 * n];
        cell[0] = n >= 100 ? static_cast<char>('0' + n / 100) : ' ';
        // Tests n rather than the digit, so an inner zero is kept: 305 gives "305", while 7 gives
        // two blanks and "7".
        cell[1] = n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ';
        cell[2] = static_cast<char>('0' + n % 10);
    }
    return table;
}

constexpr std::array<char, 4000> small_numbers = make_small_numbers();

// "00" to "99", for counters of four digits.
constexpr std::array<char, 200> make_digit_pairs() {
    std::array<char, 200> table{};
    for (int n = 0; n < 100; ++n) {
        table[2 * n] = static_cast<char>('0' + n / 10);
        table[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return table;
}

constexpr std::array<char, 200> digit_pairs = make_digit_pairs();

constexpr char blanks[] = "                    ";  // the widest field, 20

// Blanks of fixed size go in with a few stores; then the text over them.
template <std::size_t width>
char* right_aligned(char* out, std::string_view text) {
    if (text.size() > width) {
        std::memcpy(out, text.data(), text.size());
        return out + text.size();
    }
    std::memcpy(out, blanks, width);
    // The blanks must go in first: "q1" in a field of 16 then overwrites offsets 14 and 15.
    std::memcpy(out + width - text.size(), text.data(), text.size());
    return out + width;
}

char* counter(char* out, uint64_t value) {
    if (value < 1000) {
        std::memcpy(out, &small_numbers[4 * value], 3);
        return out + 3;
    }
    if (value < 10000) {
        // 1234 copies pair 12, then pair 34.
        std::memcpy(out, &digit_pairs[2 * (value / 100)], 2);
        std::memcpy(out + 2, &digit_pairs[2 * (value % 100)], 2);
        return out + 4;
    }
    // 2^64 - 1 has 20 digits, so the conversion cannot run out of room.
    return std::to_chars(out, out + 20, value).ptr;
}

}  // namespace

char* format_counters(char* out, uint64_t c1, uint64_t c2) {
    out = counter(out, c1);
    *out++ = ',';
    *out++ = ' ';
    out = counter(out, c2);
    *out++ = '\n';
    return out;
}

char* format_trace_line(char* out, std::string_view name, std::string_view unread, uint64_t c1, uint64_t c2) {
    out = right_aligned<16>(out, name);
    *out++ = ',';
    *out++ = ' ';
    out = right_aligned<20>(out, unread);
    *out++ = ',';
    *out++ = ' ';
    return format_counters(out, c1, c2);
}

void format_name_field(char* field, std::string_view name) {
    // A name over 16 bytes moves the separator, so the field takes the name's length plus 2.
    char* end = right_aligned<16>(field, name);
    end[0] = ',';
    end[1] = ' ';
}

void format_unread_field(char* field, std::string_view unread) {
    char* end = right_aligned<20>(field, unread);
    end[0] = ',';
    end[1] = ' ';
}
