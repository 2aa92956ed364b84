/*
 * Turns the outcome of a run into the English that reports print. describe words each verdict as a
 * result of its own, and outcome_phrase reuses it except for the loop and unknown forms, which
 * need other words inside a sentence. Both hand a loop to loop_text, which words one of two kinds
 * of evidence: a closed set or a repeating period.
 */
#include "check/outcome_text.h"

const char* verdict_name(Verdict verdict) {
    switch (verdict) {
        case Verdict::accept: return "ACCEPT";
        case Verdict::reject: return "REJECT";
        case Verdict::loop: return "LOOP";
        case Verdict::unknown: return "UNKNOWN";
    }
    return "";
}

namespace {

// "at the end of the input", "with 3 symbols left"
std::string position_text(const Configuration& at) {
    if (at.unread.empty()) return "at the end of the input";
    return "with " + counted(at.unread.size(), "symbol", "symbols") + " left";
}

std::string loop_text(const Machine& machine, const Outcome& outcome) {
    const LoopProof& loop = outcome.loop;
    // A non-empty closed_set picks this wording, which uses loop.from_step but neither the period
    // nor the growths.
    if (!outcome.closed_set.empty())
        return "loops forever: from step " + std::to_string(loop.from_step) + ", " + position_text(outcome.run.end) +
               ", it stays in the closed set {" + outcome.closed_set + "} (checked by Z3)";
    std::string text = "loops forever: from step " + std::to_string(loop.from_step) + ", every ";
    text += loop.period == 1 ? std::string("step") : std::to_string(loop.period) + " steps";
    text += " it returns to " + std::string(state_name(machine, outcome.run.end.state)) + " with ";
    // Two zero growths must return here, or the text would end in "with ". Below, a zero growth is
    // left out: growth1 = 1 and growth2 = 3 give "c1 + 1, c2 + 3", while growth2 = 0 gives "c1 +
    // 1" alone.
    if (loop.growth1 == 0 && loop.growth2 == 0) return text + "the same counters";
    if (loop.growth1 != 0) text += "c1 + " + std::to_string(loop.growth1);
    if (loop.growth1 != 0 && loop.growth2 != 0) text += ", ";
    if (loop.growth2 != 0) text += "c2 + " + std::to_string(loop.growth2);
    return text;
}

}  // namespace

std::string describe(const Machine& machine, const Outcome& outcome, uint64_t max_steps) {
    const Configuration& end = outcome.run.end;
    switch (outcome.verdict) {
        case Verdict::accept: return "ACCEPT";
        case Verdict::reject:
            return "REJECT (halted in " + std::string(state_name(machine, end.state)) +
                   ", c1 = " + std::to_string(end.c1) + ", c2 = " + std::to_string(end.c2) +
                   (end.unread.empty() ? "" : ", input left") + ")";
        case Verdict::loop: return loop_text(machine, outcome);
        case Verdict::unknown: return "UNKNOWN (no halt or loop proof within " + std::to_string(max_steps) + " steps)";
    }
    return "";
}

std::string outcome_phrase(const Machine& machine, const Outcome& outcome, uint64_t max_steps) {
    switch (outcome.verdict) {
        case Verdict::loop: return "a run that " + loop_text(machine, outcome);
        case Verdict::unknown: return "no halt or loop proof within " + std::to_string(max_steps) + " steps";
        default: return describe(machine, outcome, max_steps);
    }
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 symbols".
std::string counted(uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
