// The outcome table of an exercise link: each entry is the outcome of one
// run from the start on that string, with and without the selection tables.
#include "web/outcome_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "check/compare.h"
#include "machine/selection.h"
#include "reader/load.h"

namespace {

// Listing and cautions go to one string that is not read again. The message after << is evaluated
// only when the expectation fails, so failure is dereferenced only when it is set.
Loaded load(const std::string& description) {
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(description, {&sink, &sink, false});
    EXPECT_FALSE(loaded.failure) << loaded.failure->message;
    return loaded;
}

// A file that cannot be opened gives an empty string, which load then reports as a failed load.
std::string example(const char* name) {
    std::ifstream in(std::string(EXAMPLES) + "/" + name + ".ctr");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every string over `alphabet` up to `max_length`, in length-then-byte order.
std::vector<std::string> strings_in_order(const std::string& alphabet, std::size_t max_length) {
    std::vector<std::string> all{""};
    for (std::size_t begin = 0, length = 0; length < max_length; ++length) {
        // end is taken before the round adds anything, so begin to end spans just the strings of
        // the current length. For "ab" the rounds add a, b, then aa, ab, ba, bb. An empty alphabet
        // adds nothing and leaves the empty string alone.
        const std::size_t end = all.size();
        for (std::size_t i = begin; i < end; ++i)
            for (char c : alphabet) all.push_back(all[i] + c);
        begin = end;
    }
    return all;
}

TEST(OutcomeTable, EachEntryIsTheOutcomeOfItsString) {
    struct Case {
        std::string description, alphabet;
        std::size_t max_length;
        uint64_t max_steps;
    };
    // A b after at least one a enters #l, which reads nothing and raises c2 for ever, so "ab"
    // loops while "b" halts at once with c1 zero.
    const std::string looping = "(#, a, *, *) -> (#, +, =)\n(#, b, >, *) -> (#l, =, =)\n(#l, , *, *) -> (#l, =, +)\n";
    // Six a's take 4 * 63 + 3 * 6 + 1 = 271 steps in doubling, so its bound of 200 cuts off some
    // strings of up to seven symbols.
    for (const Case& c : {Case{example("anbn"), "ab", 8, 1'000'000}, Case{example("anbncn"), "abc", 6, 1'000'000},
                          Case{example("doubling"), "ab", 7, 200}, Case{looping, "ab", 7, 1'000'000},
                          Case{looping, "", 3, 100}, Case{example("even_a"), "a", 12, 1'000'000}}) {
        for (const bool selected : {false, true}) {
            Loaded loaded = load(c.description);
            if (selected) build_selection(loaded.machine);
            const std::vector<uint8_t> table = outcome_table(loaded.machine, c.alphabet, c.max_length, c.max_steps);
            const std::vector<std::string> strings =
                strings_in_order(c.alphabet, c.alphabet.empty() ? 0 : c.max_length);
            // An assertion, because the loop below indexes table by positions in strings.
            ASSERT_EQ(table.size(), strings.size());
            bool saw[4] = {};
            for (std::size_t i = 0; i < strings.size(); ++i) {
                const Verdict expected = run_to_verdict(loaded.machine, strings[i], c.max_steps);
                EXPECT_EQ(table[i], static_cast<uint8_t>(expected))
                    << '"' << strings[i] << '"' << " selected " << selected;
                // The mask keeps the index inside saw even for an entry that is no verdict.
                saw[table[i] & 3] = true;
            }
            // The cases reach both halts, and between them loops and the bound.
            EXPECT_TRUE(saw[0] && (saw[1] || c.alphabet.empty()));
        }
    }
}

}  // namespace
