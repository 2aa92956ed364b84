// The proof item of ctrsim-grade --prove: the prover of ctrsim-check, run
// on a submission that lost no point on the strings and lines.
#include "common/escape.h"
#include "grade/grading.h"
#include "grade/item_text.h"
#include "prove/certificate.h"
#include "prove/deep_search.h"
#include "prove/proof_words.h"
#include "prove/prove.h"

namespace {

// Asks the prover first and searches further only when it has no proof, then turns the verdict
// into a mark. The reference comes first and the submission second throughout, in the product, the
// names and proof.halts.
ProofMark attempt(const Course& course, const Grade& grade) {
    const std::string over = "every string over " + alphabet_text(course.alphabet);
    const Product product{{&course.reference, &grade.machine}, course.alphabet};
    const MachineNames names{"the reference", "your machine"};
    Proof proof = prove_equivalence(course.reference, grade.machine, course.alphabet);
    const uint64_t max_steps = course.options.max_steps;
    // After a proof nothing is left to search, and `deep` stays empty. Otherwise it supplies
    // wording for the different and unknown cases.
    const DeepSearch deep = proof.verdict == ProofVerdict::proven
                                ? DeepSearch{}
                                : look_deeper(course.reference, grade.machine, course.alphabet, max_steps, proof);
    switch (proof.verdict) {
        case ProofVerdict::proven: {
            const std::string certificate = "; " + certificate_words(proof);
            // The point needs both machines to halt on every string. If either may run for ever,
            // the proof covers only the strings on which both halt, and the item stays undecided.
            if (proof.halts[0] && proof.halts[1])
                return {Mark::passed, "has the reference's outcome on " + over + ", proven" + certificate, {}, {}, {}};
            return {Mark::undecided,
                    "has the reference's outcome on " + over + " on which both halt, proven, but " +
                        may_run_for_ever_words(product, names, proof.halts, proof.rounds) + certificate,
                    {},
                    {},
                    {}};
        }
        case ProofVerdict::different: {
            // Both machines are run again on the string found, so that the student sees actual
            // outcomes.
            ProofMark mark{Mark::failed, "", proof.difference,
                           run_to_outcome(course.reference, proof.difference, max_steps),
                           run_to_outcome(grade.machine, proof.difference, max_steps)};
            // A difference that these runs do not show within the step bound costs no point: the
            // item is undecided, not failed.
            if (!differ(mark.expected->verdict, mark.outcome->verdict))
                return {Mark::undecided, unshown_difference_words(course.alphabet, proof.difference), {}, {}, {}};
            mark.detail = "differs on the longer string " + quoted_bytes(proof.difference) + ": " +
                          expected_got(course, grade, *mark.expected, *mark.outcome) + "; " + difference_words(deep);
            return mark;
        }
        case ProofVerdict::unknown: break;
    }
    return {Mark::undecided, unknown_words(product, names, proof.failure, deep), {}, {}, {}};
}

}  // namespace

// Tries the proof only when no length or line shows a real difference, and may harden its result
// afterwards.
ProofMark prove_submission(const Course& course, const Grade& grade) {
    // A failure that is only a slow run leaves the proof to decide whether
    // the outcome is right; any other is a real difference.
    bool slow = false;
    for (const LengthMark& m : grade.lengths) {
        if (m.mark != Mark::failed) continue;
        // With 5 differences, all 5 slow, the proof is still tried; with only 4 slow, one is real
        // and the item fails at once.
        if (m.tally.slow != m.tally.differences) return {Mark::failed, "not tried: a string differs", {}, {}, {}};
        slow = true;
    }
    for (const LineMark& m : grade.lines) {
        if (m.mark != Mark::failed) continue;
        if (m.outcome.verdict != Verdict::unknown) return {Mark::failed, "not tried: a test did not pass", {}, {}, {}};
        slow = true;
    }
    ProofMark mark = attempt(course, grade);
    // After a slow failure, undecided is not enough: anything short of a pass becomes failed, with
    // the attempt's own words kept at the end.
    if (slow && mark.mark != Mark::passed) {
        mark.mark = Mark::failed;
        mark.detail =
            "a run reaches the step bound where the reference decides, and the proof does not show its "
            "outcome right: " +
            mark.detail;
    }
    return mark;
}
