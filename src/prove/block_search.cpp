#include "prove/block_search.h"

#include <algorithm>

#include "prove/pair_run.h"

namespace {

// Every word over `alphabet` of `shortest` to `longest` symbols, shorter first.
std::vector<std::string> words(const std::string& alphabet, std::size_t shortest, std::size_t longest) {
    std::vector<std::string> all{""}, found;
    for (std::size_t i = 0, begin = 0; i <= longest; ++i) {
        const std::size_t end = all.size();
        for (std::size_t n = begin; n < end; ++n) {
            if (i >= shortest) found.push_back(all[n]);
            if (i < longest)
                for (const char symbol : alphabet) all.push_back(all[n] + symbol);
        }
        begin = end;
    }
    return found;
}

// Not a repeat of a shorter word: "ab" is, "abab" is not.
bool primitive(const std::string& word) {
    for (std::size_t period = 1; period < word.size(); ++period) {
        if (word.size() % period != 0) continue;
        if (word.compare(period, std::string::npos, word, 0, word.size() - period) == 0) return false;
    }
    return true;
}

// A piece of the string at hand: a join, or a block and how many times it is repeated.
struct Piece {
    const std::string* word;
    std::size_t times;
};

struct Searcher {
    PairRunner runner;
    std::vector<std::string> joins, blocks;
    std::size_t runs = 0, repeats = 0;
    uint64_t max_work;
    std::chrono::steady_clock::time_point deadline;
    std::vector<Piece> pieces;  // of the string at hand
    BlockSearch result;
    bool stopped = false;
};

bool out_of_budget(Searcher& s) {
    if (!s.stopped && (s.runner.work >= s.max_work ||
                       ((s.result.tries & 1023) == 0 && std::chrono::steady_clock::now() > s.deadline)))
        s.stopped = true;
    return s.stopped;
}

// Whether a string of `length` symbols could be shorter than the difference found.
bool fits(const Searcher& s, std::size_t length) {
    return !s.result.difference || length < s.result.difference->size();
}

std::string text_of(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& piece : pieces)
        for (std::size_t i = 0; i < piece.times; ++i) text += *piece.word;
    return text;
}

void feed_word(Searcher& s, PairRun& pair, const std::string& word) {
    for (const char symbol : word) feed(s.runner, pair, symbol);
}

void try_end(Searcher& s, const PairRun& pair) {
    ++s.result.tries;
    s.result.longest = std::max(s.result.longest, pair.length);
    if (decided_apart(verdicts_at_end(s.runner, pair))) s.result.difference = text_of(s.pieces);
}

// The pieces from `piece` on (joins at even places, runs at odd ones),
// after the runs on the string so far.
void try_from(Searcher& s, const PairRun& pair, std::size_t piece) {
    if (out_of_budget(s) || !fits(s, pair.length)) return;
    if (piece == 2 * s.runs + 1 || both_decided(pair)) {
        // Nothing that follows changes the verdicts.
        try_end(s, pair);
        return;
    }
    if (piece % 2 == 0) {
        for (const std::string& join : s.joins) {
            if (s.stopped) return;
            if (!fits(s, pair.length + join.size())) continue;
            PairRun next = pair;
            feed_word(s, next, join);
            s.pieces.push_back({&join, 1});
            try_from(s, next, piece + 1);
            s.pieces.pop_back();
        }
        return;
    }
    // No repeat at all is the same string whatever the block.
    s.pieces.push_back({&s.blocks.front(), 0});
    try_from(s, pair, piece + 1);
    s.pieces.pop_back();
    // After a run of v and an empty join, another run of v is the first run longer.
    const std::string* last = piece >= 3 && s.pieces[piece - 1].word->empty() && s.pieces[piece - 2].times > 0
                                  ? s.pieces[piece - 2].word
                                  : nullptr;
    for (const std::string& block : s.blocks) {
        if (s.stopped) return;
        if (last != nullptr && *last == block) continue;
        PairRun next = pair;
        s.pieces.push_back({&block, 0});
        for (std::size_t& times = s.pieces.back().times; times < s.repeats;) {
            if (!fits(s, next.length + block.size()) || out_of_budget(s)) break;
            feed_word(s, next, block);
            ++times;
            try_from(s, next, piece + 1);
            if (both_decided(next)) break;
        }
        s.pieces.pop_back();
    }
}

}  // namespace

BlockSearch search_blocks(const Machine& reference, const Machine& description, const std::string& alphabet,
                          uint64_t max_steps, const std::vector<BlockStage>& stages, uint64_t max_work,
                          std::chrono::steady_clock::time_point deadline) {
    std::size_t longest = 0;
    for (const BlockStage& stage : stages)
        longest = std::max(longest, (stage.runs + 1) * stage.joining + stage.runs * stage.repeated * stage.repeats);
    Searcher s{
        pair_runner(reference, description, max_steps, longest), {}, {}, 0, 0, max_work, deadline, {}, {}, false};
    if (alphabet.empty()) return s.result;
    for (const BlockStage& stage : stages) {
        s.joins = words(alphabet, 0, stage.joining);
        s.blocks.clear();
        for (const std::string& word : words(alphabet, 1, stage.repeated))
            if (primitive(word)) s.blocks.push_back(word);
        s.runs = stage.runs;
        s.repeats = stage.repeats;
        try_from(s, start_pair(s.runner), 0);
        if (s.stopped) break;
        ++s.result.stages;
        if (s.result.difference) break;
    }
    return s.result;
}
