// State numbers from the registry: first appearance order, exact byte
// comparison, and names whose hashes meet (numbered names, leading zeros,
// long digit runs).
#include "reader/registry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

Registry registry;
Arena arena;

int32_t number_of(const std::string& name) { return get_state(registry, arena, name); }
int32_t num_states() { return static_cast<int32_t>(registry.names.size()); }

TEST(Registry, NumbersInOrderOfFirstAppearance) {
    const int32_t base = num_states();
    // Names that share their digits, differ by leading zeros, case or an
    // underscore, or carry more digits than fit in 32 bits.
    const std::vector<std::string> names = {
        "#q1",  "#q01",         "#q001",        "#Q1",           "#q_1",         "#q",           "#r1",
        "#q10", "#q0000000001", "#q1000000000", "#q99999999999", "#q4294967297", "#q4294967296", "#q1_"};
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(number_of(names[i]), base + static_cast<int32_t>(i));
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(number_of(names[i]), base + static_cast<int32_t>(i));
    EXPECT_EQ(num_states(), base + static_cast<int32_t>(names.size()));
}

TEST(Registry, ManyNumberedNamesFoundAgainInAnyOrder) {
    const int32_t base = num_states();
    constexpr int count = 200000;
    for (int i = 0; i < count; ++i) ASSERT_EQ(number_of("#n" + std::to_string(i)), base + i);
    // A second family whose numbers overlap the first one's.
    for (int i = 0; i < count; ++i) ASSERT_EQ(number_of("#m" + std::to_string(i)), base + count + i);
    std::mt19937 rng(7);
    for (int k = 0; k < 100000; ++k) {
        const int i = static_cast<int>(rng() % count);
        ASSERT_EQ(number_of("#n" + std::to_string(i)), base + i);
        ASSERT_EQ(number_of("#m" + std::to_string(i)), base + count + i);
    }
    EXPECT_EQ(num_states(), base + 2 * count);
}

}  // namespace
