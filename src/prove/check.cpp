/*
 * Decides whether a certificate holds for a product of two machines, stopping at the first
 * obligation that fails. The alphabet and the claims to halt are settled first, by proofs that may
 * lean on the certificate's own states and so count only if the rest of the check succeeds too.
 * Then a certificate with pairs is checked by comparing moves, and one with locations by putting
 * questions to a solver under a deadline: first where runs start, then the steps out of the listed
 * locations. Both ways are inductions, so no run is followed: a listed target is covered by its
 * own turn in the loop.
 */
#include "prove/check.h"

#include <chrono>

#include "prove/halting.h"
#include "prove/solver.h"

namespace {

// Indexed by machine number, in the same order as product.machines and Certificate::halts.
const char* const machine_words[2] = {"the reference", "the description"};

std::string answer_words(Answer answer) { return answer == Answer::unknown ? " (the solver gave no answer)" : ""; }

std::string move_words(const Product& product, const Location& location) {
    const Step step = step_of(product, location);
    if (step.kind == StepKind::moves_reading_nothing)
        return std::string(machine_words[step.machine]) + "'s move of line " +
               std::to_string(description_line(*product.machines[step.machine], step.records[step.machine]));
    // The end of the input has no symbol, so at_end is asked before location.at serves as an index
    // into the alphabet.
    return "reading " +
           (at_end(product, location) ? std::string("the end") : symbol_text(product.alphabet[location.at]));
}

// The states and zero patterns of machine k in the listed locations, or its
// states in the listed pairs with any zero pattern.
std::set<HaltingNode> listed_nodes(const Certificate& certificate, int machine) {
    std::set<HaltingNode> nodes;
    // A pair says nothing of the counters, so its state goes in with the four zero patterns, 0 to
    // 3.
    for (const StatePair& pair : certificate.pairs)
        for (int zeros = 0; zeros < 4; ++zeros) nodes.insert({pair[machine], zeros});
    for (const auto& entry : certificate.invariant) {
        const Location& location = entry.first;
        // A halted machine has no further moves, so the location adds no node for it.
        if (location.state[machine] == halted) continue;
        // The first counter's zero is bit 1 here and the second's bit 0, the reverse of the order
        // that location_of in closed_set.cpp uses. For machine 1 with d1=0 and d2>0, counter 2 is
        // zero and counter 3 is not, which gives 2 | 0 = 2.
        nodes.insert({location.state[machine],
                      (is_zero(location, 2 * machine) ? 2 : 0) | (is_zero(location, 2 * machine + 1) ? 1 : 0)});
    }
    return nodes;
}

// A certificate of pairs of states: the start states are a pair, and from
// every pair the machines make the same moves, to pairs listed.
CertificateCheck check_pairs(const Product& product, const Certificate& certificate) {
    CertificateCheck result{false, "", 0};
    const StatePair start{product.machines[0]->start_state, product.machines[1]->start_state};
    if (!certificate.pairs.contains(start)) {
        result.reason = "the start states " + pair_text(product, start) + " are not a pair listed";
        return result;
    }
    for (const StatePair& pair : certificate.pairs) {
        const PairedMoves moves = paired_moves(product, pair);
        // Added before the disagreement is looked at, so the total includes the moves compared for
        // a pair that fails.
        result.obligations += moves.compared;
        if (!moves.disagreement.empty()) {
            result.reason = moves.disagreement;
            return result;
        }
        for (const StatePair& next : moves.next) {
            if (certificate.pairs.contains(next)) continue;
            result.reason = "the pair " + pair_text(product, pair) + " leads to " + pair_text(product, next) +
                            ", which is not listed";
            return result;
        }
    }
    result.valid = true;
    return result;
}

}  // namespace

std::array<HaltingProof, 2> halting_proofs(const Product& product, const Certificate& certificate) {
    std::array<HaltingProof, 2> proofs;
    for (int k = 0; k < 2; ++k)
        proofs[k] = prove_halting(*product.machines[k], product.alphabet, listed_nodes(certificate, k));
    if (proofs[0].halts && proofs[1].halts) return proofs;
    // Both entries are overwritten, even one that succeeded, so the result never mixes a cut-down
    // proof with one from a whole graph, and a reason for failure speaks of the whole graph.
    for (int k = 0; k < 2; ++k) proofs[k] = prove_halting(*product.machines[k], product.alphabet);
    return proofs;
}

CertificateCheck check_certificate(const Product& product, const Certificate& certificate, double max_seconds) {
    CertificateCheck result{false, "", 0};
    // The order of the symbols counts too: a location holds its character as an index, so index 0
    // would mean a under "ab" but b under "ba".
    if (product.alphabet != certificate.alphabet) {
        result.reason = "it is for another alphabet";
        return result;
    }
    const std::array<HaltingProof, 2> halting = halting_proofs(product, certificate);
    for (int k = 0; k < 2; ++k) {
        const HaltingProof& proof = halting[k];
        // Only a claim to halt can fail here. A machine that the certificate does not say halts
        // passes, whatever its proof found.
        if (certificate.halts[k] && !proof.halts) {
            result.reason = std::string("it says ") + machine_words[k] + " halts on every string, but " + proof.reason;
            return result;
        }
    }
    if (!certificate.pairs.empty()) return check_pairs(product, certificate);
    ObligationSolver solver;
    // One instant shared by the questions that follow, not an allowance for each. The cast is
    // needed because a duration in fractional seconds does not convert by itself to the clock's
    // whole ticks.
    solver.set_deadline(
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(max_seconds)));
    // An obligation left without an answer at the deadline is not a
    // failure: the check stopped.
    const auto finish = [&](bool valid, std::string reason, Answer answer = Answer::invalid,
                            std::optional<Location> at = std::nullopt) {
        result.valid = valid;
        result.at = at;
        result.obligations = solver.questions();
        // Both conditions are needed. An unknown answer before the deadline is an ordinary
        // failure, and a counterexample is a real failure however late it comes.
        if (answer == Answer::unknown && solver.past_deadline()) {
            result.stopped = true;
            // With 120 questions asked and the last unanswered, 119 are reported.
            --result.obligations;  // the one left without an answer
            reason = "its check stopped at the limit of " + std::to_string(static_cast<int>(max_seconds)) +
                     " seconds, with " + std::to_string(result.obligations) + " obligations checked";
        }
        result.reason = std::move(reason);
        return result;
    };
    for (const Location& start : initial_locations(product)) {
        const auto found = certificate.invariant.find(start);
        // No question is asked for a missing location, so the answer passed on is invalid, which
        // keeps the reason from being replaced by the one for the time limit.
        if (found == certificate.invariant.end())
            return finish(false, "the start location " + location_text(product, start) + " is not listed",
                          Answer::invalid, start);
        const Answer answer = solver.at_start(found->second);
        // An unknown answer fails as an invalid one does: nothing unproved may pass.
        if (answer != Answer::valid)
            return finish(false,
                          "the constraints of " + location_text(product, start) + " do not hold at the start" +
                              answer_words(answer),
                          answer, start);
    }
    for (const auto& [location, constraints] : certificate.invariant) {
        const Side from{&location, &constraints};
        const std::vector<Successor> next = successors(product, location);
        // Where both machines have halted there is no step to check, but differing outcomes must
        // be ruled out by showing that no point satisfies the constraints. Where the outcomes
        // agree, nothing is asked and the loop below has nothing to do.
        if (next.empty() && outcomes_differ(location)) {
            const Answer answer = solver.empty(from);
            if (answer != Answer::valid)
                return finish(false,
                              "at " + location_text(product, location) + " " +
                                  (accepts(location, 0) ? "the reference accepts and the description rejects"
                                                        : "the reference rejects and the description accepts") +
                                  ", and the constraints allow it" + answer_words(answer),
                              answer, location);
        }
        for (const Successor& s : next) {
            // An unlisted target is not a failure yet. Its null constraints stand for
            // "unreachable", and the question then holds if no point of the source makes this
            // step.
            const auto found = certificate.invariant.find(s.to);
            const Side to{&s.to, found == certificate.invariant.end() ? nullptr : &found->second};
            const Answer answer = solver.consecution(from, s.change, to);
            if (answer != Answer::valid)
                return finish(false,
                              move_words(product, location) + " leads from " + location_text(product, location) +
                                  " to " + location_text(product, s.to) +
                                  (to.constraints == nullptr ? ", which is not listed" : " outside its constraints") +
                                  answer_words(answer),
                              answer, location);
        }
    }
    return finish(true, "");
}
