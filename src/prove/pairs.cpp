/*
 * Checks whether two machines move in lockstep. paired_moves compares one pair of states in every
 * case of character and zero pattern, and collects the pairs the moves lead to. same_moves starts
 * from the two start states and follows those pairs until no new one turns up or a pair disagrees.
 */
#include "prove/pairs.h"

#include <vector>

#include "machine/simulator.h"
#include "prove/certificate.h"

namespace {

const char* const machine_words[2] = {"the reference", "the description"};

}  // namespace

std::string pair_text(const Product& product, const StatePair& pair) {
    return std::string(state_name(*product.machines[0], pair[0])) + " " +
           std::string(state_name(*product.machines[1], pair[1]));
}

// Stops at the first disagreement, so next and compared then cover only the cases met before it.
// With full agreement over "ab", compared is 3 * 4 = 12.
PairedMoves paired_moves(const Product& product, const StatePair& pair) {
    PairedMoves result;
    for (uint32_t at = 0; at <= product.alphabet.size(); ++at) {
        const int ch = at == product.alphabet.size() ? 0 : static_cast<unsigned char>(product.alphabet[at]);
        for (int zeros = 0; zeros < 4; ++zeros) {
            ++result.compared;
            // Bit 1 is c1 and bit 0 is c2, so zeros = 2 means c1=0 and c2>0. Location::zeros has
            // its bits the other way round.
            const bool zero1 = (zeros & 2) != 0, zero2 = (zeros & 1) != 0;
            std::array<const Transition*, 2> moves{};
            for (int k = 0; k < 2; ++k)
                moves[k] = find_transition(*product.machines[k], pair[k], ch, zero1 ? 0 : 1, zero2 ? 0 : 1);
            if (moves[0] == nullptr && moves[1] == nullptr) continue;
            const auto words = [&](int k) {
                return std::string(machine_words[k]) + " in " + std::string(state_name(*product.machines[k], pair[k]));
            };
            const std::string where = std::string(" at ") + (ch == 0 ? "the end" : symbol_text(static_cast<char>(ch))) +
                                      " with c1" + (zero1 ? "=0" : ">0") + " c2" + (zero2 ? "=0" : ">0");
            for (int k = 0; k < 2; ++k) {
                // At most one move is missing here, so the other machine, 1 - k, is the one that
                // moves.
                if (moves[k] != nullptr) continue;
                result.disagreement = words(1 - k) + " moves where " + words(k) + " halts" + where;
                return result;
            }
            // Compares the effect on the counters, not the action characters: '-' on a zero
            // counter agrees with an action that leaves it alone, as both change it by 0.
            const bool same = (moves[0]->symbol == 0) == (moves[1]->symbol == 0) &&
                              counter_change(moves[0]->action1, zero1) == counter_change(moves[1]->action1, zero1) &&
                              counter_change(moves[0]->action2, zero2) == counter_change(moves[1]->action2, zero2);
            if (!same) {
                result.disagreement = words(0) + " and " + words(1) + " make different moves" + where;
                return result;
            }
            // The target states are not judged here. They become a pair that same_moves still has
            // to check.
            result.next.insert({moves[0]->to_state, moves[1]->to_state});
        }
    }
    return result;
}

// A pair goes on the work list only when it is new to the set, so it is compared once, and the
// loop ends because the pairs of states are finite in number. The set returned is closed: the
// moves of its pairs lead only to pairs in it.
std::optional<std::set<StatePair>> same_moves(const Product& product) {
    std::set<StatePair> pairs{{product.machines[0]->start_state, product.machines[1]->start_state}};
    std::vector<StatePair> work(pairs.begin(), pairs.end());
    while (!work.empty()) {
        const StatePair pair = work.back();
        work.pop_back();
        const PairedMoves moves = paired_moves(product, pair);
        if (!moves.disagreement.empty()) return std::nullopt;
        for (const StatePair& next : moves.next)
            if (pairs.insert(next).second) work.push_back(next);
    }
    return pairs;
}
