// The options of the companions' command lines, written "--name value" or
// "--name=value".
#pragma once

#include <charconv>
#include <cstring>
#include <string_view>

// The value of the option at argv[i]: what follows its '=', or else the next
// argument, moving i past it; null when there is none.
inline const char* option_value(int argc, char** argv, int& i) {
    if (const char* equals = std::strchr(argv[i], '=')) return equals + 1;
    return i + 1 < argc ? argv[++i] : nullptr;
}

// The whole of `text` as a number from `least` to `largest`.
template <typename Number>
bool parse_number(std::string_view text, Number least, Number largest, Number& value) {
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty() && value >= least &&
           value <= largest;
}
