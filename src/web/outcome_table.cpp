#include "web/outcome_table.h"

#include <algorithm>

namespace {

struct Walk {
    const Machine& machine;
    std::string_view alphabet;
    std::size_t max_length;
    uint64_t max_steps;
    std::string buffer;            // the string at hand; never moves, as the configurations view it
    std::vector<uint64_t> power;   // power[i]: the number of strings of length i
    std::vector<uint64_t> offset;  // offset[i]: the index of the first string of length i
    std::vector<uint8_t> table;
};

// Every string below the prefix of length `depth` and rank `rank` among
// those of its length has the outcome `verdict`.
void fill_below(Walk& walk, std::size_t depth, uint64_t rank, Verdict verdict) {
    for (std::size_t length = depth; length <= walk.max_length; ++length) {
        const uint64_t count = walk.power[length - depth];
        const auto first = walk.table.begin() + static_cast<std::ptrdiff_t>(walk.offset[length] + rank * count);
        std::fill(first, first + static_cast<std::ptrdiff_t>(count), static_cast<uint8_t>(verdict));
    }
}

// `progress`: the run right after the prefix's last symbol was read.
void visit(Walk& walk, const Progress& progress, std::size_t depth, uint64_t rank) {
    Progress end = progress;
    end.run.end.unread = std::string_view(walk.buffer.data() + depth, 0);
    walk.table[walk.offset[depth] + rank] = static_cast<uint8_t>(advance_to_end(walk.machine, end, walk.max_steps));
    if (depth == walk.max_length) return;
    for (std::size_t i = 0; i < walk.alphabet.size(); ++i) {
        walk.buffer[depth] = walk.alphabet[i];
        Progress next = progress;
        next.run.end.unread = std::string_view(walk.buffer.data() + depth, 1);
        const uint64_t below = rank * walk.alphabet.size() + i;
        if (const auto decided = advance(walk.machine, next, walk.max_steps, true))
            fill_below(walk, depth + 1, below, *decided);
        else
            visit(walk, next, depth + 1, below);
    }
}

}  // namespace

std::vector<uint8_t> outcome_table(const Machine& machine, std::string_view alphabet, std::size_t max_length,
                                   uint64_t max_steps) {
    if (alphabet.empty()) max_length = 0;
    Walk walk{machine, alphabet, max_length, max_steps, std::string(max_length + 1, '\0'), {1}, {0}, {}};
    for (std::size_t i = 1; i <= max_length; ++i) {
        walk.offset.push_back(walk.offset.back() + walk.power.back());
        walk.power.push_back(walk.power.back() * alphabet.size());
    }
    walk.table.resize(walk.offset.back() + walk.power.back());
    visit(walk, start_progress(machine, std::string_view(walk.buffer.data(), 0)), 0, 0);
    return std::move(walk.table);
}
