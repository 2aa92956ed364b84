// The search for differences beyond the proof's exploration: the late
// differences of tests/prove/machines are found, the shortest and by the
// blocks alone; what the search claims about shorter strings holds on
// every string of random pairs; runs that share prefixes end as the
// machines' own runs do.
#include "prove/deep_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "check/compare.h"
#include "common/read_file.h"
#include "machine/outcome.h"
#include "prove/pair_run.h"
#include "reader/load.h"

namespace {

std::optional<Machine> load_text(const std::string& text) {
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(text, {&sink, &sink, false});
    if (loaded.failure) return std::nullopt;
    build_selection(loaded.machine);
    return std::move(loaded.machine);
}

Machine load_file(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(read_file(path.c_str(), bytes)) << path;
    std::optional<Machine> machine = load_text(bytes);
    EXPECT_TRUE(machine) << path;
    return machine ? std::move(*machine) : Machine{};
}

std::string in_examples(const std::string& name) { return std::string(EXAMPLES) + "/" + name; }
std::string in_machines(const std::string& name) { return std::string(PROVE_MACHINES) + "/" + name; }

// Both machines decide, with different outcomes, on their own runs.
bool decided_apart_alone(const Machine& a, const Machine& b, const std::string& text, uint64_t max_steps) {
    return decided_apart({run_to_verdict(a, text, max_steps), run_to_verdict(b, text, max_steps)});
}

struct Late {
    const char* reference;
    const char* description;
    std::string shortest;  // the first difference in byte order of the shortest length
};

const Late late[] = {
    {"anbn.ctr", "anbn_but_a6b6.ctr", std::string(6, 'a') + std::string(6, 'b')},
    {"anbn.ctr", "anbn_a12_first_b_not_counted.ctr", std::string(12, 'a') + std::string(12, 'b')},
    {"anbn.ctr", "anbn_and_a23b24.ctr", std::string(23, 'a') + std::string(24, 'b')},
    {"anbn.ctr", "anbn_but_a37b37.ctr", std::string(37, 'a') + std::string(37, 'b')},
    {"anbn.ctr", "anbn_up_to_1000.ctr", std::string(1001, 'a') + std::string(1001, 'b')},
    {nullptr, "an_mod32.ctr", std::string(16, 'a')},
    {"equal_ab.ctr", "equal_ab_surplus_in_states.ctr", "aaaaaabbaabbbbb"},
};

Machine reference_of(const Late& pair) {
    return load_file(pair.reference ? in_examples(pair.reference) : in_machines("an_mod16.ctr"));
}

TEST(DeepSearch, LateDifferencesAreFoundAndShortest) {
    for (const Late& pair : late) {
        const Machine reference = reference_of(pair), description = load_file(in_machines(pair.description));
        const std::string alphabet = sorted_symbols(machine_symbols(reference) + machine_symbols(description));
        const DeepSearch search = search_deeper(reference, description, alphabet, 1000000, std::nullopt);
        ASSERT_TRUE(search.difference) << pair.description << ": " << no_difference_words(search);
        EXPECT_EQ(*search.difference, pair.shortest) << pair.description;
        EXPECT_TRUE(search.shortest) << pair.description;
        EXPECT_EQ(difference_words(search),
                  "length " + std::to_string(pair.shortest.size()) + ", shortest: no shorter string differs");
        EXPECT_TRUE(decided_apart_alone(reference, description, *search.difference, 1000000)) << pair.description;
    }
}

// Without the search by length the blocks find each of them, never shorter
// than the shortest, and nothing is claimed of the shorter strings.
TEST(DeepSearch, BlocksAloneFindLateDifferences) {
    DeepLimits blocks_only;
    blocks_only.first_work = blocks_only.work = 0;
    for (const Late& pair : late) {
        const Machine reference = reference_of(pair), description = load_file(in_machines(pair.description));
        const std::string alphabet = sorted_symbols(machine_symbols(reference) + machine_symbols(description));
        const DeepSearch search = search_deeper(reference, description, alphabet, 1000000, std::nullopt, blocks_only);
        ASSERT_TRUE(search.difference) << pair.description << ": " << no_difference_words(search);
        EXPECT_GE(search.difference->size(), pair.shortest.size()) << pair.description;
        EXPECT_FALSE(search.shortest) << pair.description;
        EXPECT_FALSE(search.agree_through) << pair.description;
        EXPECT_EQ(difference_words(search),
                  "length " + std::to_string(search.difference->size()) + "; the shorter strings were not all checked");
        EXPECT_TRUE(decided_apart_alone(reference, description, *search.difference, 1000000)) << pair.description;
    }
}

// A known difference gives way to a shorter one; without the search by
// length it is kept, not called shortest.
TEST(DeepSearch, KnownDifferenceShortened) {
    const Machine reference = load_file(in_examples("anbn.ctr"));
    const Machine description = load_file(in_machines("anbn_a12_first_b_not_counted.ctr"));
    const std::string longer = std::string(12, 'a') + std::string(13, 'b');  // accepted by the description alone
    ASSERT_TRUE(decided_apart_alone(reference, description, longer, 1000000));
    const DeepSearch search = search_deeper(reference, description, "ab", 1000000, longer);
    EXPECT_EQ(search.difference, std::string(12, 'a') + std::string(12, 'b'));
    EXPECT_TRUE(search.shortest);
    DeepLimits none;
    none.first_work = none.work = 0;
    const DeepSearch kept = search_deeper(reference, description, "ab", 1000000, longer, none);
    EXPECT_EQ(kept.difference, longer);
    EXPECT_FALSE(kept.shortest);
}

// Random machines with moves that read nothing, loops among them, as lines.
std::string random_line(std::mt19937& random, bool first) {
    static const char* const states[] = {"#", "#p", "#q", "#r"};
    static const char* const symbols[] = {"a", "b", "a", "b", ""};
    static const char conditions[] = {'=', '>', '*'};
    static const char actions[] = {'+', '-', '='};
    return std::string("(") + states[first ? 0 : random() % 4] + ", " + symbols[random() % 5] + ", " +
           conditions[random() % 3] + ", " + conditions[random() % 3] + ") -> (" + states[random() % 4] + ", " +
           actions[random() % 3] + ", " + actions[random() % 3] + ")\n";
}

std::vector<std::string> random_machine(std::mt19937& random) {
    std::vector<std::string> lines(2 + random() % 8);
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = random_line(random, i == 0);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// Every string over {a, b} up to `length`, shortest first, in byte order.
std::vector<std::string> strings_up_to(std::size_t length) {
    std::vector<std::string> all{""};
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].size() < length)
            for (const char symbol : {'a', 'b'}) all.push_back(all[i] + symbol);
    return all;
}

// On random pairs, against the runs on every string up to length 9: a
// difference found is one; no string differs up to the length that the
// search says; a difference called shortest has none shorter.
TEST(DeepSearch, ClaimsHoldOnEveryShortString) {
    constexpr uint64_t max_steps = 20000;
    constexpr std::size_t checked = 9;
    const std::vector<std::string> strings = strings_up_to(checked);
    DeepLimits small;
    small.first_work = 200000;
    small.block_work = 400000;
    small.work = 2000000;
    std::mt19937 random(25);
    int found = 0, shortest = 0, none = 0;
    for (int n = 0; n < 1500; ++n) {
        // Half the pairs a machine and the same with one line written anew.
        const std::vector<std::string> lines = random_machine(random);
        std::vector<std::string> other = n % 2 == 0 ? lines : random_machine(random);
        if (n % 2 == 0) {
            const std::size_t i = random() % other.size();
            other[i] = random_line(random, i == 0);
        }
        const std::string text_a = joined(lines), text_b = joined(other);
        const auto a = load_text(text_a), b = load_text(text_b);
        if (!a || !b) continue;
        const auto where = [&] { return text_a + "--\n" + text_b; };
        std::optional<std::string> first;  // the first string on which both decide apart
        for (const std::string& s : strings) {
            if (decided_apart_alone(*a, *b, s, max_steps)) {
                first = s;
                break;
            }
        }
        const DeepSearch search = search_deeper(*a, *b, "ab", max_steps, std::nullopt, small);
        if (search.agree_through && first) {
            EXPECT_GT(first->size(), *search.agree_through) << where();
        }
        if (!search.difference) {
            ++none;
            continue;
        }
        ++found;
        EXPECT_TRUE(decided_apart_alone(*a, *b, *search.difference, max_steps)) << where() << *search.difference;
        if (!search.shortest) continue;
        ++shortest;
        if (first) {
            EXPECT_EQ(search.difference->size(), first->size()) << where() << *search.difference;
        } else {
            EXPECT_GT(search.difference->size(), checked) << where() << *search.difference;
        }
    }
    // Worth its time only if it sees both kinds of pairs.
    EXPECT_GT(shortest, 100);
    EXPECT_GT(none, 100);
    std::printf("%d pairs with a difference (%d the shortest), %d without\n", found, shortest, none);
}

// a^n b^n with the first `depth` a's counted in states as well, and a slip
// after exactly that many: 0, the first b is not counted; 1, one b too many
// is let through; 2, a^depth b^depth is rejected.
std::string slipped(int depth, int slip) {
    const auto a = [](int i) { return i == 0 ? std::string("#") : std::string("#a").append(std::to_string(i)); };
    std::string text;
    // One line: from, what it reads and tests, to, what it does to c1 and c2.
    const auto line = [&](const std::string& from, const char* read, const std::string& to, const char* act) {
        text.append("(").append(from).append(", ").append(read).append(") -> (").append(to).append(", ");
        text.append(act).append(")\n");
    };
    for (int i = 0; i < depth; ++i) line(a(i), "a, *, =", a(i + 1), "+, =");
    line(a(depth), "a, *, =", "#many", "+, =");
    line("#many", "a, *, =", "#many", "+, =");
    for (int i = 1; i < depth; ++i) line(a(i), "b, >, =", "#b", "-, =");
    line("#many", "b, >, =", "#b", "-, =");
    line("#b", "b, >, =", "#b", "-, =");
    if (slip == 0) {
        line(a(depth), "b, >, =", "#b", "=, =");
        return text;
    }
    line(a(depth), "b, >, =", "#last", "-, =");
    line("#last", "b, >, =", "#last", "-, =");
    if (slip == 1) line("#last", "b, =, =", "#extra", "=, =");
    if (slip == 2) line("#last", ", =, =", "#last", "=, +");
    return text;
}

// Slips at random depths: the difference found is the shortest, the first
// of its length in byte order, the one that ctrsim-check's own comparison
// meets first.
TEST(DeepSearch, SlipsAtAnyDepth) {
    const Machine reference = load_file(in_examples("anbn.ctr"));
    std::mt19937 random(12);
    for (int n = 0; n < 24; ++n) {
        const int depth = 1 + static_cast<int>(random() % 30), slip = n % 3;
        const std::optional<Machine> description = load_text(slipped(depth, slip));
        ASSERT_TRUE(description) << slipped(depth, slip);
        const std::string expected = std::string(depth, 'a') + std::string(depth + (slip == 1), 'b');
        const DeepSearch search = search_deeper(reference, *description, "ab", 1000000, std::nullopt);
        ASSERT_TRUE(search.difference) << slipped(depth, slip);
        EXPECT_EQ(*search.difference, expected) << slipped(depth, slip);
        EXPECT_TRUE(search.shortest) << slipped(depth, slip);
        const Comparison comparison =
            compare_sharing_prefixes({reference, *description, "ab", expected.size(), 1000000, false, 1});
        ASSERT_EQ(comparison.differences.size(), 1u) << slipped(depth, slip);
        EXPECT_EQ(comparison.differences[0], expected) << slipped(depth, slip);
    }
}

// A run fed one symbol at a time, copied and continued, ends where the
// machine's own run on the whole string ends, loops and the bound included.
TEST(PairRun, SharedPrefixesEndAsOwnRuns) {
    const Machine machines[] = {load_file(in_examples("doubling.ctr")), load_file(in_examples("even_a.ctr")),
                                load_file(in_machines("anbn_loops_after_three_a.ctr")),
                                load_file(in_machines("an_mod16.ctr"))};
    std::mt19937 random(7);
    for (const Machine& a : machines) {
        for (const Machine& b : machines) {
            for (const uint64_t max_steps : {uint64_t{40}, uint64_t{5000}}) {
                PairRunner runner = pair_runner(a, b, max_steps, 40);
                for (int n = 0; n < 30; ++n) {
                    PairRun pair = start_pair(runner);
                    std::string text;
                    for (std::size_t i = 0; i < 40; ++i) {
                        const std::array<Verdict, 2> ends = verdicts_at_end(runner, pair);
                        EXPECT_EQ(ends[0], run_to_verdict(a, text, max_steps)) << text;
                        EXPECT_EQ(ends[1], run_to_verdict(b, text, max_steps)) << text;
                        const char symbol = "aab"[random() % 3];
                        feed(runner, pair, symbol);
                        text += symbol;
                    }
                }
            }
        }
    }
}

}  // namespace
