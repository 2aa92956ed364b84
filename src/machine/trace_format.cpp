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
        cell[1] = n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ';
        cell[2] = static_cast<char>('0' + n % 10);
    }
    return table;
}

constexpr std::array<char, 4000> small_numbers = make_small_numbers();

char* right_aligned(char* out, std::string_view text, std::size_t width) {
    if (text.size() < width) {
        std::memset(out, ' ', width - text.size());
        out += width - text.size();
    }
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char* counter(char* out, uint64_t value) {
    if (value < 1000) {
        std::memcpy(out, &small_numbers[4 * value], 3);
        return out + 3;
    }
    return std::to_chars(out, out + 20, value).ptr;  // at least 4 digits
}

}  // namespace

char* format_trace_line(char* out, std::string_view name, std::string_view unread, uint64_t c1, uint64_t c2) {
    out = right_aligned(out, name, 16);
    *out++ = ',';
    *out++ = ' ';
    out = right_aligned(out, unread, 20);
    *out++ = ',';
    *out++ = ' ';
    out = counter(out, c1);
    *out++ = ',';
    *out++ = ' ';
    out = counter(out, c2);
    *out++ = '\n';
    return out;
}
