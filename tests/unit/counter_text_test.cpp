// Counters kept as the text of their trace field: walks up and down across
// every change of width, each value against "%3u".
#include "machine/counter_text.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

std::string field(const CounterText& t) {
    char out[32];
    return std::string(out, static_cast<std::size_t>(put_counter(out, t) - out));
}

std::string printed(uint64_t value) {
    char out[32];
    return std::string(out, static_cast<std::size_t>(std::snprintf(out, sizeof out, "%3" PRIu64, value)));
}

// From `low` up to `high` by increments and back down by decrements.
void walk(uint64_t low, uint64_t high) {
    CounterText t = counter_text(low);
    ASSERT_EQ(field(t), printed(low));
    for (uint64_t v = low; v < high; ++v) {
        increment(t);
        ASSERT_EQ(field(t), printed(v + 1)) << "up from " << v;
        ASSERT_EQ(t.value, v + 1);
    }
    for (uint64_t v = high; v > low; --v) {
        decrement(t);
        ASSERT_EQ(field(t), printed(v - 1)) << "down from " << v;
        ASSERT_EQ(t.value, v - 1);
    }
}

TEST(CounterText, CrossesEveryWidthBothWays) {
    // 9 to 10, 99 to 100 within 3 columns; 999 to 1000 and 9999 to 10000
    // wider than the field; 10^8, where the text is formatted from the number.
    const struct {
        uint64_t low, high;
    } walks[] = {{0, 10050},
                 {99999, 100001},
                 {9999990, 10000010},
                 {99999990, 100000010},
                 {999999990, 1000000010},
                 {UINT64_MAX - 20, UINT64_MAX}};
    for (const auto& w : walks) walk(w.low, w.high);
}

TEST(CounterText, StartsFromAnyValue) {
    for (uint64_t v : {uint64_t{0}, uint64_t{7}, uint64_t{10}, uint64_t{999}, uint64_t{1000}, uint64_t{12345678},
                       uint64_t{99999999}, uint64_t{100000000}, UINT64_MAX})
        EXPECT_EQ(field(counter_text(v)), printed(v));
}

}  // namespace
