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
#include "machine_files.h"
#include "prove/pair_run.h"
#include "reader/load.h"

namespace {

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
    return machine_of_file(pair.reference ? in_examples(pair.reference) : in_machines("an_mod16.ctr"), true);
}

TEST(DeepSearch, LateDifferencesAreFoundAndShortest) {
    for (const Late& pair : late) {
        const Machine reference = reference_of(pair),
                      description = machine_of_file(in_machines(pair.description), true);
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

// A line of a description: its source state, symbol, tests of c1 and c2,
// and its target state, actions on c1 and c2; none for a line of no move.
struct Line {
    std::string from, symbol, test1, test2, to, act1, act2;
};

std::vector<Line> lines_of(const std::string& text) {
    const auto fields = [](const std::string& line, std::size_t open) {
        std::vector<std::string> found;
        const std::size_t close = line.find(')', open);
        for (std::size_t start = open + 1; start <= close;) {
            std::size_t end = std::min(line.find(',', start), close);
            std::string field = line.substr(start, end - start);
            field.erase(0, field.find_first_not_of(' '));
            field.erase(field.find_last_not_of(' ') + 1);
            found.push_back(field);
            start = end + 1;
        }
        return found;
    };
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, std::min(end, text.find("//", start)) - start);
        const std::size_t arrow = line.find("->");
        if (arrow == std::string::npos) continue;
        const std::vector<std::string> from = fields(line, line.find('(')), to = fields(line, line.find('(', arrow));
        lines.push_back({from[0], from[1], from[2], from[3], to[0], to[1], to[2]});
    }
    return lines;
}

std::string text_of(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& l : lines)
        text += "(" + l.from + ", " + l.symbol + ", " + l.test1 + ", " + l.test2 + ") -> (" + l.to + ", " + l.act1 +
                ", " + l.act2 + ")\n";
    return text;
}

// A description with a and b swapped, and c1 and c2.
std::string mirrored(const std::string& text) {
    std::vector<Line> lines = lines_of(text);
    for (Line& l : lines) {
        if (l.symbol == "a" || l.symbol == "b") l.symbol = l.symbol == "a" ? "b" : "a";
        std::swap(l.test1, l.test2);
        std::swap(l.act1, l.act2);
    }
    return text_of(lines);
}

// The same pairs with a and b swapped, and c1 and c2: the differences are
// found and are the shortest, whatever the order in which prefixes come.
TEST(DeepSearch, MirroredLateDifferences) {
    for (const Late& pair : late) {
        std::string reference_text, description_text;
        ASSERT_TRUE(read_file((pair.reference ? in_examples(pair.reference) : in_machines("an_mod16.ctr")).c_str(),
                              reference_text));
        ASSERT_TRUE(read_file(in_machines(pair.description).c_str(), description_text));
        const auto reference = machine_of_text(mirrored(reference_text), true);
        const auto description = machine_of_text(mirrored(description_text), true);
        ASSERT_TRUE(reference && description) << pair.description;
        const std::string alphabet = sorted_symbols(machine_symbols(*reference) + machine_symbols(*description));
        const DeepSearch search = search_deeper(*reference, *description, alphabet, 1000000, std::nullopt);
        ASSERT_TRUE(search.difference) << pair.description << ": " << no_difference_words(search);
        EXPECT_EQ(search.difference->size(), pair.shortest.size()) << pair.description;
        EXPECT_TRUE(search.shortest) << pair.description;
        EXPECT_TRUE(decided_apart_alone(*reference, *description, *search.difference, 1000000)) << pair.description;
    }
}

// Without the search by length the blocks find each of them, never shorter
// than the shortest, and nothing is claimed of the shorter strings.
TEST(DeepSearch, BlocksAloneFindLateDifferences) {
    DeepLimits blocks_only;
    blocks_only.first_work = blocks_only.work = 0;
    for (const Late& pair : late) {
        const Machine reference = reference_of(pair),
                      description = machine_of_file(in_machines(pair.description), true);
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

// A known difference gives way to a shorter one; it is called shortest
// exactly when the search by length has gone through every shorter length,
// and otherwise the words say how far it went.
TEST(DeepSearch, KnownDifferenceShortened) {
    const Machine reference = machine_of_file(in_examples("anbn.ctr"), true);
    const Machine description = machine_of_file(in_machines("anbn_a12_first_b_not_counted.ctr"), true);
    const std::string shortest = std::string(12, 'a') + std::string(12, 'b');
    const std::string longer = shortest + "b";  // accepted by the description alone
    ASSERT_TRUE(decided_apart_alone(reference, description, longer, 1000000));
    const struct {
        std::string known;
        std::size_t longest;  // searched by length
        std::string found, words;
    } cases[] = {
        {longer, 1u << 16, shortest, "length 24, shortest: no shorter string differs"},
        {longer, 24, shortest, "length 24, shortest: no shorter string differs"},
        {longer, 23, longer, "length 25; no string up to length 23 differs, the longer ones were not all checked"},
        {shortest, 23, shortest, "length 24, shortest: no shorter string differs"},
        {shortest, 22, shortest, "length 24; no string up to length 22 differs, the longer ones were not all checked"},
        {longer, 0, longer, "length 25; no string up to length 0 differs, the longer ones were not all checked"},
    };
    for (const auto& c : cases) {
        DeepLimits limits;
        limits.longest = c.longest;
        const DeepSearch search = search_deeper(reference, description, "ab", 1000000, c.known, limits);
        ASSERT_TRUE(search.difference) << c.longest;
        EXPECT_EQ(*search.difference, c.found) << c.longest;
        EXPECT_EQ(difference_words(search), c.words) << c.longest;
    }
    DeepLimits none;
    none.first_work = none.work = 0;
    const DeepSearch kept = search_deeper(reference, description, "ab", 1000000, longer, none);
    EXPECT_EQ(kept.difference, longer);
    EXPECT_EQ(difference_words(kept), "length 25; the shorter strings were not all checked");
}

// Random machines over `alphabet` with moves that read nothing, loops
// among them, as lines.
std::string random_line(std::mt19937& random, const std::string& alphabet, bool first) {
    static const char* const states[] = {"#", "#p", "#q", "#r"};
    static const char conditions[] = {'=', '>', '*'};
    static const char actions[] = {'+', '-', '='};
    const std::size_t symbol = random() % (alphabet.size() + 1);  // the last: none
    const std::string read = symbol < alphabet.size() ? std::string(1, alphabet[symbol]) : "";
    return std::string("(") + states[first ? 0 : random() % 4] + ", " + read + ", " + conditions[random() % 3] + ", " +
           conditions[random() % 3] + ") -> (" + states[random() % 4] + ", " + actions[random() % 3] + ", " +
           actions[random() % 3] + ")\n";
}

std::vector<std::string> random_machine(std::mt19937& random, const std::string& alphabet) {
    std::vector<std::string> lines(2 + random() % (4 * alphabet.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = random_line(random, alphabet, i == 0);
    return lines;
}

// A machine that reads every symbol in every state, by c1 zero or not, and
// ends with a move that reads nothing: its runs go on to the end.
std::vector<std::string> reading_machine(std::mt19937& random, const std::string& alphabet) {
    static const char* const states[] = {"#", "#p", "#q"};
    static const char actions[] = {'+', '-', '='};
    std::vector<std::string> lines;
    for (const char* from : states) {
        for (const char symbol : alphabet)
            for (const char test : {'=', '>'})
                lines.push_back(std::string("(") + from + ", " + symbol + ", " + test + ", *) -> (" +
                                states[random() % 3] + ", " + actions[random() % 3] + ", " + actions[random() % 3] +
                                ")\n");
        if (random() % 2 == 0) lines.push_back(std::string("(") + from + ", , *, *) -> (#end, =, -)\n");
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

// The machine of `lines` with one line changed only while exactly `depth`
// symbols have been read: a copy of its states for each position up to
// `depth`, then the machine itself. It differs from the machine, if at all,
// on strings of `depth` symbols or more, and at each length its
// configurations are the machine's.
std::string slipped_at(const std::vector<std::string>& lines, std::size_t depth, std::mt19937& random) {
    const std::vector<Line> machine = lines_of(joined(lines));
    const auto at = [](const std::string& state, std::size_t i) {
        return i == 0 && state == "#" ? state : state + "t" + std::to_string(i);
    };
    const auto after = [](const std::string& state) { return state + "u"; };
    std::vector<Line> result;
    const std::size_t changed = random() % machine.size();
    static const char* const actions[] = {"+", "-", "="};
    for (std::size_t i = 0; i <= depth; ++i) {
        for (std::size_t k = 0; k < machine.size(); ++k) {
            Line l = machine[k];
            const bool reads = !l.symbol.empty();
            l.from = at(l.from, i);
            l.to = reads && i == depth ? after(l.to) : at(l.to, i + reads);
            if (i == depth && k == changed) (random() % 2 == 0 ? l.act1 : l.act2) = actions[random() % 3];
            result.push_back(l);
        }
    }
    for (Line l : machine) {
        l.from = after(l.from);
        l.to = after(l.to);
        result.push_back(l);
    }
    return text_of(result);
}

// Every string over `alphabet` up to `length`, shortest first, in byte order.
std::vector<std::string> strings_up_to(const std::string& alphabet, std::size_t length) {
    std::vector<std::string> all{""};
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].size() < length)
            for (const char symbol : alphabet) all.push_back(all[i] + symbol);
    return all;
}

struct RandomPairs {
    std::string alphabet;
    std::size_t checked;  // every string up to this length is run
    int pairs;
};

class ClaimsHold : public testing::TestWithParam<RandomPairs> {};

// On random pairs, against the runs on every string up to a length: a
// difference found is one; no string differs up to the length that the
// search says; a difference called shortest has none shorter.
TEST_P(ClaimsHold, OnEveryShortString) {
    constexpr uint64_t max_steps = 20000;
    const std::string alphabet = GetParam().alphabet;
    const std::size_t checked = GetParam().checked;
    const std::vector<std::string> strings = strings_up_to(alphabet, checked);
    DeepLimits small;
    small.first_work = 200000;
    small.block_work = 400000;
    small.work = 2000000;
    std::mt19937 random(25);
    int found = 0, shortest = 0, none = 0, late = 0;
    for (int n = 0; n < GetParam().pairs; ++n) {
        // Two machines; a machine and the same with one line written anew;
        // a machine and the same with a slip at one length only.
        const std::vector<std::string> lines =
            n % 3 == 2 ? reading_machine(random, alphabet) : random_machine(random, alphabet);
        std::vector<std::string> other = n % 3 == 0 ? random_machine(random, alphabet) : lines;
        if (n % 3 == 1) {
            const std::size_t i = random() % other.size();
            other[i] = random_line(random, alphabet, i == 0);
        }
        const std::string text_a = joined(lines);
        const std::string text_b = n % 3 == 2 ? slipped_at(lines, 2 + random() % (checked - 2), random) : joined(other);
        const auto a = machine_of_text(text_a, true), b = machine_of_text(text_b, true);
        if (!a || !b) continue;
        const auto where = [&] { return text_a + "--\n" + text_b; };
        std::optional<std::string> first;  // the first string on which both decide apart
        for (const std::string& s : strings) {
            if (decided_apart_alone(*a, *b, s, max_steps)) {
                first = s;
                break;
            }
        }
        const DeepSearch search = search_deeper(*a, *b, alphabet, max_steps, std::nullopt, small);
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
        late += search.difference->size() >= 3;
        if (first) {
            EXPECT_EQ(search.difference->size(), first->size()) << where() << *search.difference;
        } else {
            EXPECT_GT(search.difference->size(), checked) << where() << *search.difference;
        }
    }
    // Worth its time only if it sees both kinds of pairs.
    EXPECT_GT(shortest, 100);
    EXPECT_GT(late, 20);
    EXPECT_GT(none, 100);
    std::printf("%d pairs with a difference (%d the shortest, %d of them of 3 symbols or more), %d without\n", found,
                shortest, late, none);
}

INSTANTIATE_TEST_SUITE_P(RandomPairs, ClaimsHold,
                         testing::Values(RandomPairs{"ab", 9, 1500}, RandomPairs{"abc", 6, 1500}),
                         [](const testing::TestParamInfo<RandomPairs>& info) { return info.param.alphabet; });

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
    const Machine reference = machine_of_file(in_examples("anbn.ctr"), true);
    std::mt19937 random(12);
    for (int n = 0; n < 24; ++n) {
        const int depth = 1 + static_cast<int>(random() % 30), slip = n % 3;
        const std::optional<Machine> description = machine_of_text(slipped(depth, slip), true);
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
    const Machine machines[] = {machine_of_file(in_examples("doubling.ctr"), true),
                                machine_of_file(in_examples("even_a.ctr"), true),
                                machine_of_file(in_machines("anbn_loops_after_three_a.ctr"), true),
                                machine_of_file(in_machines("an_mod16.ctr"), true)};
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
