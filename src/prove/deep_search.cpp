/*
 * Looks for a string on which two machines differ by alternating two searches under one deadline.
 * The search by length runs first on a small budget, then strings of repeated blocks are tried,
 * and the search by length goes on from its kept state with the larger budget. A difference that
 * is already known or comes from the blocks only bounds the length still to be searched. The
 * remaining functions carry the result into a proof and put it into words.
 */
#include "prove/deep_search.h"

#include <chrono>
#include <vector>

#include "prove/block_search.h"
#include "prove/length_search.h"

namespace {

// Two runs of single symbols far, then more runs, longer blocks and joins
// with fewer repeats, then the two runs farther: over two symbols the
// early stages cost about as much as each other, on machines that never
// halt early.
const std::vector<BlockStage> stages = {
    {2, 1, 0, 512},  {4, 1, 0, 16}, {2, 1, 1, 128}, {2, 2, 1, 48},   {6, 1, 0, 8},
    {2, 1, 0, 2048}, {2, 2, 2, 24}, {3, 2, 1, 10},  {2, 1, 0, 8192},
};

// Whether every string shorter than `length` was followed and decided alike.
bool all_shorter_agree(const LengthSearch& lengths, std::size_t length) {
    // A difference of length 24 is shortest once agree_through is at least 23; below the empty
    // string there is nothing to check.
    return length == 0 || (lengths.agree_through && *lengths.agree_through + 1 >= length);
}

// What the search by length has shown; true when it found a difference.
bool take_lengths(DeepSearch& result, const LengthSearch& lengths) {
    // These fields are filled in even when no difference was found, since the wording needs them.
    result.agree_through = lengths.agree_through;
    result.by_length = lengths.length > 0;
    result.undecided = !lengths.clean;
    if (!lengths.difference) return false;
    result.difference = lengths.difference;
    result.shortest = all_shorter_agree(lengths, lengths.difference->size());
    return true;
}

}  // namespace

DeepSearch search_deeper(const Machine& reference, const Machine& description, const std::string& alphabet,
                         uint64_t max_steps, const std::optional<std::string>& known, const DeepLimits& limits) {
    // One point in time serves both searches, so time spent by the first is not given again to the
    // next.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(limits.max_seconds));
    DeepSearch result;
    LengthSearch lengths = start_length_search(reference, description, alphabet, max_steps, limits.longest);
    // Each call passes the same lengths object, so a later call builds on what earlier ones
    // followed.
    const auto go_on = [&](std::size_t max_length, uint64_t work) {
        search_lengths(lengths, {max_length, limits.nodes, limits.width, work, deadline});
    };
    // Ends the search with the found string or a shorter one. A difference from the search by
    // length takes precedence; otherwise the found string stays, marked shortest only if all
    // shorter ones agreed.
    const auto settle = [&](const std::string& found) {
        // Only the strings shorter than the one found are left to search.
        if (!found.empty()) go_on(found.size() - 1, limits.work);
        if (take_lengths(result, lengths)) return;
        result.difference = found;
        result.shortest = all_shorter_agree(lengths, found.size());
    };
    // With a known difference the blocks are never tried, and the search by length gets its full
    // budget at once.
    if (known) {
        settle(*known);
        return result;
    }
    go_on(limits.longest, limits.first_work);
    if (!lengths.difference) {
        const BlockSearch blocks =
            search_blocks(reference, description, alphabet, max_steps, stages, limits.block_work, deadline);
        // Stored before settling, so the counts are reported whether or not the blocks gave a
        // difference.
        result.block_tries = blocks.tries;
        result.block_longest = blocks.longest;
        if (blocks.difference) {
            settle(*blocks.difference);
            return result;
        }
        go_on(limits.longest, limits.work);
    }
    take_lengths(result, lengths);
    return result;
}

// The proof changes only when a difference is found; its own difference is read only if its
// verdict already says different.
DeepSearch look_deeper(const Machine& reference, const Machine& description, const std::string& alphabet,
                       uint64_t max_steps, Proof& proof, const DeepLimits& limits) {
    const bool different = proof.verdict == ProofVerdict::different;
    DeepSearch search = search_deeper(reference, description, alphabet, max_steps,
                                      different ? std::optional<std::string>(proof.difference) : std::nullopt, limits);
    if (search.difference) {
        proof.verdict = ProofVerdict::different;
        proof.difference = *search.difference;
    }
    return search;
}

// The search must hold a difference, as it is dereferenced unchecked. Length 24 with agreement
// through 17 gives "length 24; no string up to length 17 differs, the longer ones were not all
// checked".
std::string difference_words(const DeepSearch& search) {
    const std::string length = "length " + std::to_string(search.difference->size());
    if (search.shortest) return length + ", shortest: no shorter string differs";
    if (!search.agree_through) return length + "; the shorter strings were not all checked";
    return length + "; no string up to length " + std::to_string(*search.agree_through) +
           " differs, the longer ones were not all checked";
}

std::string no_difference_words(const DeepSearch& search) {
    const std::string bound = " reaches the step bound";
    const std::string blocks = std::to_string(search.block_tries) + " tries of strings of repeated blocks, up to " +
                               std::to_string(search.block_longest) + " symbols long";
    // Without any agreed length, by_length tells a search that stopped at the empty string from
    // one that finished no length.
    if (!search.agree_through) {
        const std::string text =
            search.by_length ? "the empty string" + bound : "the strings were not searched by length";
        return search.block_tries > 0 ? text + "; none of " + blocks + ", differs" : text;
    }
    std::string text = "no string up to length " + std::to_string(*search.agree_through) + " differs";
    // The undecided string is one longer than the agreed length: 17 agreed gives "a string of
    // length 18".
    if (search.undecided) text += " (a string of length " + std::to_string(*search.agree_through + 1) + bound + ")";
    return search.block_tries > 0 ? text + ", nor any of " + blocks : text;
}
