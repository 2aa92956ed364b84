/*
 * Puts the outcome of a failed or partial proof into English sentences. Small helpers word a
 * machine's name, state, counters and position in the string. obstacle_words joins them into the
 * reason the proof failed, and unknown_words adds what the search found and what to try next. The
 * other public functions word a difference that the runs do not show, and machines not shown to
 * halt. The fragments carry their own joining commas and spaces, so a change to one must be
 * checked against the sentences built from it.
 */
#include "prove/proof_words.h"

#include "common/escape.h"
#include "prove/certificate.h"

namespace {

// Returns a reference into `names`, which must outlive its use.
const std::string& name_of(const MachineNames& names, int machine) {
    return machine == 0 ? names.reference : names.description;
}

// "its c1 and c2 at 0", "its c1 above 0 and c2 at 0".
std::string counter_words(const Location& location, int machine) {
    // The machine's two counters lie next to each other in the location, from 2 * machine on.
    // Equal levels are said once for both.
    const bool zero1 = is_zero(location, 2 * machine), zero2 = is_zero(location, 2 * machine + 1);
    const auto level = [](bool zero) { return std::string(zero ? "at 0" : "above 0"); };
    if (zero1 == zero2) return "its c1 and c2 " + level(zero1);
    return "its c1 " + level(zero1) + " and c2 " + level(zero2);
}

// Needs a machine that is still in a state. location_words and halt_words test for `halted` before
// they call it.
std::string state_words(const Product& product, const Location& location, int machine) {
    return std::string(state_name(*product.machines[machine], location.state[machine]));
}

// "with a still to read", or "after reading it all" at the end.
std::string read_words(const Product& product, const Location& location) {
    // Must come before the lookup below, as the index at the end equals the alphabet's size and
    // names no symbol.
    if (at_end(product, location)) return "after reading it all";
    return "with " + symbol_text(product.alphabet[location.at]) + " still to read";
}

// Both machines somewhere on a string: "the reference in #b (its c1 above
// 0 and c2 at 0) and m.ctr halted with input left, with a still to read".
std::string location_words(const Product& product, const MachineNames& names, const Location& location) {
    std::string text;
    for (int k = 0; k < 2; ++k) {
        text += (k == 0 ? "" : " and ") + name_of(names, k);
        // A machine that halted early has no state to name. What is left to read is added once,
        // after both, because the two machines share the current character.
        text += location.state[k] == halted
                    ? " halted with input left"
                    : " in " + state_words(product, location, k) + " (" + counter_words(location, k) + ")";
    }
    return text + ", " + read_words(product, location);
}

// Both machines halted, one accepting and the other not: "could not rule
// out a string that the reference rejects, halting with input left, and
// m.ctr accepts, halting in #b after reading it all, with its c1 and c2 at
// 0".
std::string halt_words(const Product& product, const MachineNames& names, const Location& location) {
    // The wording stops short of claiming that such a string exists: a location tells which
    // counters are zero, not that a run gets there.
    std::string text = "could not rule out a string that ";
    for (int k = 0; k < 2; ++k) {
        text += (k == 0 ? "" : ", and ") + name_of(names, k) + (accepts(location, k) ? " accepts" : " rejects");
        // Here the reading position is worded for each machine, since one may have halted with
        // input left while the other went on to the end.
        text += location.state[k] == halted
                    ? ", halting with input left"
                    : ", halting in " + state_words(product, location, k) + " " + read_words(product, location) +
                          ", with " + counter_words(location, k);
    }
    return text;
}

std::string obstacle_words(const Product& product, const MachineNames& names, const ProofFailure& failure) {
    // A lambda, so that failure.at is read only in the cases that need it. It must be set for
    // differing_halt and no_answer, while failed_check tests it first.
    const auto at = [&] { return location_words(product, names, *failure.at); };
    switch (failure.obstacle) {
        case Obstacle::differing_halt: return halt_words(product, names, *failure.at);
        case Obstacle::failed_check:
            return "the proof found failed its own check" + (failure.at ? ", at " + at() : std::string());
        case Obstacle::no_answer: return "Z3 gave no answer on a step from " + at();
        // The meaning of failure.limit depends on the obstacle: questions to Z3 here, locations in
        // the next case. The cast drops any fraction of a second.
        case Obstacle::questions:
            return "the prover found none within its limits of " + std::to_string(failure.limit) +
                   " questions to Z3 and " + std::to_string(static_cast<int>(failure.seconds)) + " seconds";
        case Obstacle::locations:
            return "the prover found none within its limit of " + std::to_string(failure.limit) +
                   " combinations of the machines' states, the symbol to read and which counters are at 0";
        case Obstacle::unreadable: return "the proof found could not be read back";
        case Obstacle::none: break;
    }
    // Reached for Obstacle::none and for a value outside the listed ones. With no default in the
    // switch, a compiler can warn about an enumerator that has no case.
    return "the prover found none";
}

// Ends in a colon and a space, so the caller adds the reason directly.
std::string over(const std::string& alphabet) {
    return "no proof for every string over " + alphabet_text(alphabet) + ": ";
}

// "#3", "#p and #q", "#p, #q, #r and 2 more".
std::string state_list(const Machine& machine, const std::vector<int32_t>& states) {
    constexpr std::size_t named = 3;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < states.size() && i < named; ++i) words.emplace_back(state_name(machine, states[i]));
    // The count goes in as one more word, so the loop below treats it as the last item and puts
    // "and" before it. Four states give three names and "1 more".
    if (states.size() > named) words.push_back(std::to_string(states.size() - named) + " more");
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i)
        text += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return text;
}

}  // namespace

std::string unknown_words(const Product& product, const MachineNames& names, const ProofFailure& failure,
                          const DeepSearch& search) {
    const bool differing = failure.obstacle == Obstacle::differing_halt;
    // Three parts in order: why there is no proof, what the search of strings showed, and what to
    // try. A higher step bound is suggested only if the search left something undecided, and "of
    // that kind" points back to the string that halt_words described.
    return over(product.alphabet) + obstacle_words(product, names, failure) + "; " + no_difference_words(search) +
           "; " + (search.undecided ? "a higher --max-steps or " : "") + "test lines with longer strings" +
           (differing ? " of that kind may find one" : " may find a difference");
}

std::string unshown_difference_words(const std::string& alphabet, const std::string& difference) {
    return over(alphabet) + "the prover found a difference on " + quoted_bytes(difference) +
           " that the runs do not show within the step bound; a higher --max-steps may decide it";
}

std::string may_run_for_ever_words(const std::string& name, const Machine& machine,
                                   const std::vector<int32_t>& states) {
    const std::string text = name + " may run for ever";
    // With no states to name, the bare statement has to do.
    if (states.empty()) return text;
    const std::string where = state_list(machine, states);
    return text + ": its moves that read nothing could go round " + where +
           " without using up a counter (a test line with a string that leads it to " +
           (states.size() == 1 ? where : "one of them") + " would show whether it does)";
}

std::string may_run_for_ever_words(const Product& product, const MachineNames& names, const std::array<bool, 2>& halts,
                                   const std::array<std::vector<int32_t>, 2>& rounds) {
    std::string text;
    // The description comes before the reference, and a machine known to halt is passed over, so
    // its entry in rounds is not read. If both halt the text is empty; if neither does, a
    // semicolon joins the two parts.
    for (int k = 1; k >= 0; --k)
        if (!halts[k])
            text +=
                (text.empty() ? "" : "; ") + may_run_for_ever_words(name_of(names, k), *product.machines[k], rounds[k]);
    return text;
}
