/*
 * Walks the strings over the alphabet one length at a time, running both machines on each followed
 * prefix. A pass of search_lengths first ends the prefixes in the layer to get their verdicts,
 * then feeds the undecided ones each symbol, and the children that remain become the next layer.
 * The whole state sits in LengthSearch, so a call that stops at its budget can be followed by
 * another with a larger one. Strings are kept as a tree of parents and symbols, and string_of
 * spells one out when a difference is found.
 */
#include "prove/length_search.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Parent of node 0, the empty string. The walk in string_of ends there, so the '\0' stored as that
// node's symbol never enters a text.
constexpr uint32_t no_parent = UINT32_MAX;

// What a prefix leaves of one machine's run that its futures depend on.
struct SideKey {
    uint8_t decided;  // 0: still running; else 1 + the verdict
    int32_t state;
    Counter c1, c2;
    bool operator==(const SideKey&) const = default;
};

struct Key {
    SideKey sides[2];
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const {
        std::size_t h = 0;
        for (const SideKey& s : key.sides)
            for (const uint64_t x : {uint64_t{s.decided}, static_cast<uint64_t>(s.state), s.c1, s.c2})
                h = (h ^ x) * 0x100000001b3u + (h >> 29);
        return h;
    }
};

// A decided side keeps state and counters at the zeros of Key{}, so two sides decided alike
// compare equal wherever they stopped. A running side has decided 0 and so never equals a decided
// one.
Key key_of(const PairRun& pair) {
    Key key{};
    for (int k = 0; k < 2; ++k) {
        const SideRun& side = pair.sides[k];
        if (side.decided) {
            key.sides[k].decided = static_cast<uint8_t>(1 + static_cast<int>(*side.decided));
        } else {
            const Configuration& at = side.progress.run.end;
            key.sides[k] = {0, at.state, at.c1, at.c2};
        }
    }
    return key;
}

// Collects symbols from the last to the first, then reverses them. With "ab" and no merging, "ab"
// is node 4 under node 1: the walk gathers "ba" and returns "ab".
std::string string_of(const LengthSearch& search, uint32_t node) {
    std::string text;
    for (; search.parent[node] != no_parent; node = search.parent[node]) text += search.symbol[node];
    return {text.rbegin(), text.rend()};
}

// True for a side that stopped without a verdict. One still running holds no value, which compares
// unequal to Verdict::unknown.
bool undecided_side(const PairRun& pair) {
    for (const SideRun& side : pair.sides)
        if (side.decided == Verdict::unknown) return true;
    return false;
}

}  // namespace

LengthSearch start_length_search(const Machine& reference, const Machine& description, const std::string& alphabet,
                                 uint64_t max_steps, std::size_t longest) {
    LengthSearch search{
        pair_runner(reference, description, max_steps, longest), alphabet, {}, 0, {}, {}, {}, true, {}, false};
    search.layer.emplace_back(start_pair(search.runner), 0);
    search.parent.push_back(no_parent);
    search.symbol.push_back('\0');
    return search;
}

void search_lengths(LengthSearch& search, const LengthBudget& budget) {
    const std::size_t longest = search.runner.buffer.size() - 1;
    while (!search.difference && !search.exhausted && search.length <= std::min(budget.max_length, longest)) {
        // The most children the layer can have, before merging: 3 prefixes and 2 symbols count as
        // 6. The budget is tested before the layer is touched, so returning here leaves it whole
        // for a later call.
        const std::size_t next_width = search.layer.size() * search.alphabet.size();
        if (search.parent.size() + next_width > budget.nodes || next_width > budget.width ||
            search.runner.work >= budget.work || std::chrono::steady_clock::now() > budget.deadline)
            return;
        std::vector<std::pair<PairRun, uint32_t>> next;
        std::unordered_set<Key, KeyHash> seen;
        for (const auto& [pair, node] : search.layer) {
            const std::array<Verdict, 2> verdicts = verdicts_at_end(search.runner, pair);
            if (decided_apart(verdicts)) {
                search.difference = string_of(search, node);
                return;
            }
            // Never set back to true, so agree_through stops rising from here on, while the search
            // for a difference continues.
            if (verdicts[0] == Verdict::unknown || verdicts[1] == Verdict::unknown) search.clean = false;
            // Below a pair decided on both sides every string has these
            // verdicts; below an undecided side nothing can be shown.
            if (both_decided(pair) || undecided_side(pair) || search.length == longest) continue;
            for (const char symbol : search.alphabet) {
                PairRun child = pair;
                feed(search.runner, child, symbol);
                if (!seen.insert(key_of(child)).second) continue;
                // The size of parent is the index of the node pushed next, so this must come
                // before the two push_backs. A merged child gets no node.
                next.emplace_back(std::move(child), static_cast<uint32_t>(search.parent.size()));
                search.parent.push_back(node);
                search.symbol.push_back(symbol);
            }
        }
        if (search.clean) search.agree_through = search.length;
        // At the longest length nothing is extended, so an empty next then does not mean that the
        // search is complete.
        search.exhausted = next.empty() && search.length < longest;
        search.layer = std::move(next);
        ++search.length;
    }
}
