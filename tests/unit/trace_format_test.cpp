// The trace formatter against snprintf with the line's format, on field
// widths and counter values around every boundary.
#include "machine/trace_format.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace {

// Checks format_trace_line against snprintf, which prints the same four values with the line's
// format to give the expected text. Both helpers size their buffer with trace_line_limit and then
// cut it to the length really written; the one for snprintf adds a byte for the terminating zero.
std::string with_snprintf(const std::string& name, const std::string& unread, uint64_t c1, uint64_t c2) {
    std::string out(trace_line_limit(name.size(), unread.size()) + 1, '\0');
    int n = std::snprintf(out.data(), out.size(), "%16s, %20s, %3" PRIu64 ", %3" PRIu64 "\n", name.c_str(),
                          unread.c_str(), c1, c2);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string with_ours(const std::string& name, const std::string& unread, uint64_t c1, uint64_t c2) {
    std::string out(trace_line_limit(name.size(), unread.size()), '\0');
    // The formatter returns the position after its last byte, so the difference from the start is
    // the line's length.
    out.resize(static_cast<std::size_t>(format_trace_line(out.data(), name, unread, c1, c2) - out.data()));
    return out;
}

TEST(TraceFormat, MatchesSnprintf) {
    // Lengths 15, 16 and 17 lie around the 16-wide name field, as 19, 20 and 21 do below for the
    // 20-wide unread field.
    const std::string names[] = {"#",
                                 "#q",
                                 std::string(15, 'n'),
                                 "#" + std::string(15, 'n'),
                                 "#" + std::string(16, 'n'),
                                 "#" + std::string(300, 'x')};
    const std::string inputs[] = {
        "", "a", std::string(19, 'b'), std::string(20, 'c'), std::string(21, 'd'), std::string(128, 'e'), "\r\x80\xff"};
    // Values where the digit count changes, where three-wide padding stops mattering, and where 32
    // bits run out.
    const uint64_t values[] = {0,    9,      10,          99,          100,         999,         1000,
                               9999, 123456, 2147483647u, 2147483648u, 4294967295u, 4294967296u, UINT64_MAX};
    for (const auto& name : names)
        for (const auto& unread : inputs)
            for (uint64_t c1 : values)
                for (uint64_t c2 : {uint64_t{0}, uint64_t{1000}, UINT64_MAX})
                    ASSERT_EQ(with_ours(name, unread, c1, c2), with_snprintf(name, unread, c1, c2))
                        << name << " / " << unread << " / " << c1 << " / " << c2;
}

TEST(TraceFormat, LimitCoversTheWidestLine) {
    // Equality shows the limit is reached, not just respected: 16 + 2 + 20 + 2 + 20 + 2 + 20 + 1 =
    // 83 bytes, with 20 digits for each counter.
    EXPECT_EQ(with_ours("#", "", UINT64_MAX, UINT64_MAX).size(), trace_line_limit(1, 0));
}

}  // namespace
