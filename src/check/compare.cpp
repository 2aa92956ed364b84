#include "check/compare.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// Length-then-byte order; std::string compares its bytes as unsigned.
bool before(const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() < b.size() : a.compare(b) < 0;
}

// The next string of the same length in byte order over `alphabet`, in
// place; false after the last one.
bool next_string(std::string& s, std::string_view alphabet) {
    for (std::size_t i = s.size(); i-- > 0;) {
        const std::size_t digit = alphabet.find(s[i]);
        if (digit + 1 < alphabet.size()) {
            s[i] = alphabet[digit + 1];
            return true;
        }
        s[i] = alphabet[0];
    }
    return false;
}

// Counts by string length. Once a first difference of length L is found,
// only strings shorter than L can still come before it, so the strings of
// length L and more that come later are not compared, and the ones counted
// before it that are longer than L are left out of the totals.
struct Tally {
    const ComparePlan& plan;
    std::vector<uint64_t> strings, differences, undecided, slow;
    std::vector<std::optional<std::string>> first, first_slow;  // by length: the first in byte order
    std::size_t cut;                                            // compare only strings shorter than this
    std::vector<std::string> listed;  // the first difference, or with `all` a heap of the first ones, largest on top

    explicit Tally(const ComparePlan& p)
        : plan(p),
          strings(p.max_length + 1),
          differences(p.max_length + 1),
          undecided(p.max_length + 1),
          slow(p.max_length + 1),
          first(p.max_length + 1),
          first_slow(p.max_length + 1),
          cut(p.max_length + 1) {}
};

// Counts `strings` strings of length `prefix.size() + pad` with the verdicts
// expected and got: those that begin with `prefix`, the first of them in
// byte order padded with the first symbol. Called in byte order.
void count(Tally& tally, std::string_view prefix, std::size_t pad, uint64_t strings, Verdict expected, Verdict got) {
    const std::size_t length = prefix.size() + pad;
    tally.strings[length] += strings;
    if (undecided(expected)) tally.undecided[length] += strings;
    if (!differ(expected, got)) return;
    const auto first_below = [&] { return std::string(prefix) + std::string(pad, tally.plan.alphabet[0]); };
    tally.differences[length] += strings;
    if (!tally.first[length]) tally.first[length] = first_below();
    if (!slow(expected, got)) return;
    tally.slow[length] += strings;
    if (!tally.first_slow[length]) tally.first_slow[length] = first_below();
}

// Keeps the difference `text` if it is among the first ones; false when it
// comes after all of those kept and there is no room for more.
bool list(Tally& tally, const std::string& text) {
    std::vector<std::string>& listed = tally.listed;
    if (!tally.plan.all) {
        listed.assign(1, text);
        tally.cut = text.size();
        return true;
    }
    if (listed.size() < tally.plan.list_limit) {
        listed.push_back(text);
    } else if (before(text, listed.front())) {
        std::pop_heap(listed.begin(), listed.end(), before);
        listed.back() = text;
    } else {
        return false;
    }
    std::push_heap(listed.begin(), listed.end(), before);
    return true;
}

Comparison finish(Tally& tally) {
    Comparison result;
    for (std::size_t length = 0; length <= std::min(tally.cut, tally.plan.max_length); ++length) {
        result.strings += tally.strings[length];
        result.difference_count += tally.differences[length];
        result.slow_count += tally.slow[length];
        result.undecided += tally.undecided[length];
        result.lengths.push_back({tally.strings[length], tally.differences[length], tally.undecided[length],
                                  std::move(tally.first[length]), tally.slow[length],
                                  std::move(tally.first_slow[length])});
    }
    if (tally.plan.all) std::sort_heap(tally.listed.begin(), tally.listed.end(), before);
    result.differences = std::move(tally.listed);
    return result;
}

// Whether a closed-set proof that the description's run never halts can
// change what is counted: only where the reference loops, since a run that
// reaches the bound and one that loops both differ from a halt, and nothing
// is expected where the reference is undecided. The description's runs ask
// the prover only then.
bool proof_may_matter(Verdict expected, Verdict got) { return expected == Verdict::loop && got == Verdict::unknown; }

// One machine at a node of the tree of strings: the reference first, then
// the description.
struct Side {
    const Machine* machine;
    Progress progress;  // right after the node's last symbol was read
    // Set when the run halted, looped or reached the bound before reading
    // it: the verdict of every string below.
    std::optional<Verdict> decided;
};

struct Walk {
    Tally tally;
    std::string buffer;           // the string at hand; never moves, as the configurations view it
    std::vector<uint64_t> power;  // power[i]: the number of strings of length i
};

// Every string below a node of length `depth` has the verdicts a and b.
void count_subtree(Walk& walk, std::size_t depth, Verdict a, Verdict b) {
    Tally& tally = walk.tally;
    for (std::size_t length = depth; length < tally.cut; ++length)
        count(tally, std::string_view(walk.buffer.data(), depth), length - depth, walk.power[length - depth], a, b);
    if (!differ(a, b)) return;
    const std::string prefix = walk.buffer.substr(0, depth);
    if (!tally.plan.all) {
        list(tally, prefix);
        return;
    }
    for (std::size_t length = depth; length <= tally.plan.max_length; ++length) {
        std::string suffix(length - depth, tally.plan.alphabet[0]);
        do {
            if (!list(tally, prefix + suffix)) return;  // this one and all later ones come after those kept
        } while (next_string(suffix, tally.plan.alphabet));
    }
}

void visit(Walk& walk, const Side (&node)[2], std::size_t depth);

// Whatever follows, every string below the node has the same verdicts: the
// reference reached the bound, or both runs ended.
bool settled(const Side (&node)[2]) {
    return node[0].decided == Verdict::unknown || (node[0].decided && node[1].decided);
}

// Moves `next`, a copy of a node of length `depth`, down to its child by the
// symbol walk.buffer[depth]. Inlined in the walk: a call for each node cost
// 4 % of a comparison.
[[gnu::always_inline]] inline void read_symbol(Walk& walk, Side (&next)[2], std::size_t depth) {
    const ComparePlan& plan = walk.tally.plan;
    const bool description_decided = next[1].decided.has_value();
    for (Side& side : next) {
        if (side.decided) continue;
        side.progress.run.end.unread = std::string_view(walk.buffer.data() + depth, 1);
        side.decided = advance(*side.machine, side.progress, plan.max_steps, true);
    }
    // The description reached its bound here: the same run for every
    // string below, tried once for all of them.
    if (!description_decided && next[1].decided == Verdict::unknown &&
        proof_may_matter(next[0].decided.value_or(Verdict::loop), Verdict::unknown) &&
        prove_by_closed_set(*next[1].machine, next[1].progress))
        next[1].decided = Verdict::loop;
}

// Counts every string below a node of length `depth`, the node's own
// included: at once where they are settled, else by visiting them.
void enter(Walk& walk, const Side (&node)[2], std::size_t depth) {
    // Below a prefix on which the reference reached the bound every string
    // is undecided; the description's bound decides nothing alone, as the
    // reference may still decide the strings below.
    if (node[0].decided == Verdict::unknown)
        count_subtree(walk, depth, Verdict::unknown, Verdict::unknown);
    else if (settled(node))
        count_subtree(walk, depth, *node[0].decided, *node[1].decided);
    else
        visit(walk, node, depth);
}

void visit(Walk& walk, const Side (&node)[2], std::size_t depth) {
    Tally& tally = walk.tally;
    const ComparePlan& plan = tally.plan;
    Verdict verdicts[2];
    for (int k = 0; k < 2; ++k) {
        if (node[k].decided) {
            verdicts[k] = *node[k].decided;
            continue;
        }
        Progress end = node[k].progress;
        end.run.end.unread = std::string_view(walk.buffer.data() + depth, 0);
        verdicts[k] = advance_to_end(*node[k].machine, end, plan.max_steps);
        if (k == 1 && proof_may_matter(verdicts[0], verdicts[1]) && prove_by_closed_set(*node[k].machine, end))
            verdicts[k] = Verdict::loop;
    }
    count(tally, std::string_view(walk.buffer.data(), depth), 0, 1, verdicts[0], verdicts[1]);
    if (differ(verdicts[0], verdicts[1])) list(tally, walk.buffer.substr(0, depth));

    for (const char symbol : plan.alphabet) {
        if (depth + 1 >= tally.cut) return;
        walk.buffer[depth] = symbol;
        Side next[2] = {node[0], node[1]};
        read_symbol(walk, next, depth);
        enter(walk, next, depth + 1);
    }
}

}  // namespace

bool count_strings(std::size_t symbols, std::size_t max_length, uint64_t& count) {
    uint64_t power = 1;
    count = 1;
    for (std::size_t length = 1; length <= max_length; ++length) {
        if (symbols != 0 && power > UINT64_MAX / symbols) return false;
        power *= symbols;
        if (count > UINT64_MAX - power) return false;
        count += power;
    }
    return true;
}

Comparison compare_below(const ComparePlan& plan, std::string_view prefix) {
    Walk walk{Tally(plan), std::string(std::max(plan.max_length, prefix.size()) + 1, '\0'), {1}};
    for (std::size_t i = 1; i <= plan.max_length; ++i) walk.power.push_back(walk.power.back() * plan.alphabet.size());
    const std::string_view start(walk.buffer.data(), 0);
    Side node[2] = {{&plan.reference, start_progress(plan.reference, start), std::nullopt},
                    {&plan.description, start_progress(plan.description, start), std::nullopt}};
    node[1].progress.ask_prover = false;  // asked where it may matter (proof_may_matter)
    // Down to the prefix, counting nothing on the way: the runs of the
    // prefix's own prefixes belong to shorter strings.
    for (std::size_t depth = 0; depth < prefix.size(); ++depth) {
        walk.buffer[depth] = prefix[depth];
        if (settled(node)) continue;
        Side next[2] = {node[0], node[1]};
        read_symbol(walk, next, depth);
        node[0] = std::move(next[0]);
        node[1] = std::move(next[1]);
    }
    if (prefix.size() <= plan.max_length) enter(walk, node, prefix.size());
    return finish(walk.tally);
}

Comparison compare_sharing_prefixes(const ComparePlan& plan) { return compare_below(plan, {}); }

Comparison compare_each_string(const ComparePlan& plan) {
    Tally tally(plan);
    for (std::size_t length = 0; length < tally.cut; ++length) {
        if (length > 0 && plan.alphabet.empty()) break;
        std::string text(length, plan.alphabet.empty() ? '\0' : plan.alphabet[0]);
        do {
            const Verdict a = run_to_verdict(plan.reference, text, plan.max_steps);
            Verdict b;
            if (const std::optional<Run> run = run_unwatched(plan.description, text, plan.max_steps)) {
                b = verdict_of(*run);
            } else {
                Progress description = start_progress(plan.description, text);
                description.ask_prover = false;  // asked where it may matter, as above
                b = advance_to_end(plan.description, description, plan.max_steps);
                if (proof_may_matter(a, b) && prove_by_closed_set(plan.description, description)) b = Verdict::loop;
            }
            count(tally, text, 0, 1, a, b);
            if (differ(a, b)) {
                list(tally, text);
                if (!plan.all) return finish(tally);
            }
        } while (next_string(text, plan.alphabet));
    }
    return finish(tally);
}

std::string sorted_symbols(std::string symbols) {
    std::sort(symbols.begin(), symbols.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    return symbols;
}

std::string machine_symbols(const Machine& machine) {
    std::string symbols;
    for (const Transition* list : machine.transition_table)
        for (const Transition* t = list; t != nullptr; t = t->next)
            if (t->symbol != 0) symbols += static_cast<char>(t->symbol);
    return symbols;
}
