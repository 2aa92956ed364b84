// The prover's answers in the machines' terms: each way a proof fails, met
// by the prover itself where it can be (a halt it cannot rule out, its
// limits, a certificate that fails its check), is worded with the states'
// names, each machine's c1 and c2 and what was read, and never in the
// product's terms; the search's words and the states a machine may go
// round.
#include "prove/proof_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/read_file.h"
#include "machine_files.h"
#include "prove/certificate.h"
#include "prove/check.h"
#include "reader/load.h"

namespace {

std::string example(const std::string& name) { return std::string(EXAMPLES) + "/" + name; }
std::string test_machine(const std::string& name) { return std::string(PROVE_MACHINES) + "/" + name; }

int32_t state_named(const Machine& machine, std::string_view name) {
    for (int32_t s = 0; s < machine.num_states; ++s)
        if (state_name(machine, s) == name) return s;
    ADD_FAILURE() << "no state " << name;
    return 0;
}

const MachineNames names{"the reference", "your machine"};

// What the search found nothing in, the same for every case below.
DeepSearch searched() {
    DeepSearch search;
    search.agree_through = 40;
    search.by_length = true;
    search.block_tries = 1000;
    search.block_longest = 512;
    return search;
}

const std::string search_words =
    "no string up to length 40 differs, nor any of 1000 tries of strings of repeated blocks,"
    " up to 512 symbols long";

// The product's words, which the machines' terms leave to the detail.
void expect_machines_terms(const std::string& words) {
    for (const char* product_word : {"d1", "d2", "=0", ">0", "location", "invariant", "the description", "halted #"})
        EXPECT_EQ(words.find(product_word), std::string::npos) << product_word << " in: " << words;
}

// a^n b^n against a machine that holds 2^n: no linear invariant relates
// them, so the halt where the reference has stopped with input left and
// the other accepts is not ruled out.
TEST(ProofWords, HaltNotRuledOut) {
    const Machine reference = machine_of_file(example("anbn.ctr")),
                  description = machine_of_file(test_machine("anbn_by_powers_of_two.ctr"));
    const Product product{{&reference, &description}, "ab"};
    const Proof proof = prove_equivalence(reference, description, "ab");
    ASSERT_EQ(proof.verdict, ProofVerdict::unknown);
    ASSERT_EQ(proof.failure.obstacle, Obstacle::differing_halt) << proof.reason;
    const std::string words = unknown_words(product, names, proof.failure, searched());
    EXPECT_EQ(words,
              "no proof for every string over {a, b}: could not rule out a string that the reference rejects, halting"
              " with input left, and your machine accepts, halting in #b after reading it all, with its c1 and c2 at"
              " 0; " +
                  search_words + "; test lines with longer strings of that kind may find one");
    expect_machines_terms(words);
    // The same halt the other way round, both having read everything.
    const Location both{{state_named(reference, "#b"), state_named(description, "#h")}, 2, 0b0111};
    EXPECT_EQ(unknown_words(product, {"the reference", "m.ctr"}, {.obstacle = Obstacle::differing_halt, .at = both},
                            searched()),
              "no proof for every string over {a, b}: could not rule out a string that the reference accepts, halting"
              " in #b after reading it all, with its c1 and c2 at 0, and m.ctr rejects, halting in #h after reading"
              " it all, with its c1 at 0 and c2 above 0; " +
                  search_words + "; test lines with longer strings of that kind may find one");
}

// The prover's own limits, met on the same pair with fewer questions or
// locations allowed; 1,000 states that only long strings reach.
TEST(ProofWords, LimitsReached) {
    const Machine reference = machine_of_file(example("anbn.ctr"));
    const auto limited = [](std::size_t questions, std::size_t locations) {
        ProofLimits limits;
        limits.max_questions = questions;
        limits.max_locations = locations;
        return limits;
    };
    const struct {
        const char* description;
        ProofLimits limits;
        Obstacle obstacle;
        const char* words;
    } cases[] = {
        {"anbn_by_powers_of_two.ctr", limited(10, 20000), Obstacle::questions,
         "the prover found none within its limits of 10 questions to Z3 and 30 seconds"},
        {"anbn_up_to_1000.ctr", limited(50000, 100), Obstacle::locations,
         "the prover found none within its limit of 100 combinations of the machines' states, the symbol to read and"
         " which counters are at 0"},
    };
    for (const auto& c : cases) {
        const Machine description = machine_of_file(test_machine(c.description));
        const Proof proof = prove_equivalence(reference, description, "ab", c.limits);
        ASSERT_EQ(proof.verdict, ProofVerdict::unknown) << c.description;
        EXPECT_EQ(proof.failure.obstacle, c.obstacle) << c.description << ": " << proof.reason;
        const std::string words = unknown_words({{&reference, &description}, "ab"}, names, proof.failure, searched());
        EXPECT_EQ(words, "no proof for every string over {a, b}: " + std::string(c.words) + "; " + search_words +
                             "; test lines with longer strings may find a difference");
        expect_machines_terms(words);
    }
}

// A step that leaves the constraints of a certificate, a question that Z3
// leaves unanswered, a certificate that does not read back: the step's
// states, counters and what is left to read.
TEST(ProofWords, StepsAndFaults) {
    const Machine reference = machine_of_file(example("anb2n.ctr")),
                  description = machine_of_file(example("rewritten/anb2n.ctr"));
    const Product product{{&reference, &description}, "ab"};
    const Proof proof = prove_equivalence(reference, description, "ab");
    ASSERT_EQ(proof.verdict, ProofVerdict::proven) << proof.reason;
    Certificate certificate;
    std::string error;
    ASSERT_TRUE(read_certificate(proof.certificate, product.machines, certificate, error)) << error;
    // # # a c1>0 c2=0 d1>0 d2=0 with its equality changed: the step from
    // there (the description's move to #again) no longer keeps it.
    const Location after_a{{reference.start_state, description.start_state}, 0, 0b1010};
    ASSERT_TRUE(certificate.invariant.contains(after_a));
    for (Constraint& constraint : certificate.invariant[after_a]) constraint.constant += 1;
    const CertificateCheck check = check_certificate(product, certificate);
    ASSERT_FALSE(check.valid);
    ASSERT_TRUE(check.at) << check.reason;
    EXPECT_EQ(*check.at, after_a) << check.reason;
    const Location at_b{{state_named(reference, "#b"), state_named(description, "#again")}, 1, 0b0110};
    const struct {
        ProofFailure failure;
        const char* words;
    } cases[] = {
        {{.obstacle = Obstacle::failed_check, .at = check.at},
         "the proof found failed its own check, at the reference in # (its c1 above 0 and c2 at 0) and your machine"
         " in # (its c1 above 0 and c2 at 0), with a still to read"},
        {{.obstacle = Obstacle::failed_check}, "the proof found failed its own check"},
        {{.obstacle = Obstacle::no_answer, .at = at_b},
         "Z3 gave no answer on a step from the reference in #b (its c1 above 0 and c2 at 0) and your machine in"
         " #again (its c1 at 0 and c2 above 0), with b still to read"},
        {{.obstacle = Obstacle::no_answer, .at = Location{{halted, state_named(description, "#b")}, 2, 0b0011}},
         "Z3 gave no answer on a step from the reference halted with input left and your machine in #b (its c1 and"
         " c2 above 0), after reading it all"},
        {{.obstacle = Obstacle::unreadable}, "the proof found could not be read back"},
    };
    for (const auto& c : cases) {
        const std::string words = unknown_words(product, names, c.failure, searched());
        EXPECT_EQ(words, "no proof for every string over {a, b}: " + std::string(c.words) + "; " + search_words +
                             "; test lines with longer strings may find a difference");
        expect_machines_terms(words);
    }
}

// What the search went through, and a higher step bound suggested where
// it met a string that reached it.
TEST(ProofWords, WhatWasSearched) {
    const auto search = [](std::optional<std::size_t> agree_through, bool by_length, bool undecided, uint64_t tries) {
        DeepSearch s;
        s.agree_through = agree_through;
        s.by_length = by_length;
        s.undecided = undecided;
        s.block_tries = tries;
        s.block_longest = 1024;
        return s;
    };
    const struct {
        DeepSearch search;
        const char* words;
    } cases[] = {
        {search(17, true, true, 397444),
         "no string up to length 17 differs (a string of length 18 reaches the step bound), nor any of 397444 tries of"
         " strings of repeated blocks, up to 1024 symbols long"},
        {search(17, true, false, 0), "no string up to length 17 differs"},
        {search(0, true, true, 0), "no string up to length 0 differs (a string of length 1 reaches the step bound)"},
        {search(std::nullopt, true, true, 0), "the empty string reaches the step bound"},
        {search(std::nullopt, true, true, 12),
         "the empty string reaches the step bound; none of 12 tries of strings of repeated blocks, up to 1024 symbols"
         " long, differs"},
        {search(std::nullopt, false, false, 0), "the strings were not searched by length"},
    };
    for (const auto& c : cases) EXPECT_EQ(no_difference_words(c.search), c.words);
    const Machine reference = machine_of_file(example("anbn.ctr"));
    const Product product{{&reference, &reference}, "ab"};
    const std::string advice =
        unknown_words(product, names, {.obstacle = Obstacle::unreadable}, search(17, true, true, 0));
    EXPECT_TRUE(advice.ends_with("; a higher --max-steps or test lines with longer strings may find a difference"))
        << advice;
    EXPECT_EQ(unshown_difference_words("ab", "ba\n"),
              "no proof for every string over {a, b}: the prover found a difference on \"ba\\x0A\" that the runs do"
              " not show within the step bound; a higher --max-steps may decide it");
}

// The states whose moves that read nothing may go round for ever: each
// named, up to three.
TEST(ProofWords, MayRunForEver) {
    std::string text = "(#, a, *, *) -> (#p1, =, =)\n";
    for (int i = 1; i <= 5; ++i)
        text += "(#p" + std::to_string(i) + ", , *, *) -> (#p" + std::to_string(i % 5 + 1) + ", =, =)\n";
    std::string ignored;
    Output sink = string_output(ignored);
    Loaded loaded = load_from_bytes(text, {&sink, &sink, false});
    ASSERT_FALSE(loaded.failure);
    const Machine& machine = loaded.machine;
    const HaltingProof halting = prove_halting(machine, "a");
    ASSERT_FALSE(halting.halts);
    const auto p = [&](int i) { return state_named(machine, "#p" + std::to_string(i)); };
    EXPECT_EQ(halting.states.size(), 5u);
    const std::string lead = "your machine may run for ever: its moves that read nothing could go round ";
    const struct {
        std::vector<int32_t> states;
        std::string words;
    } cases[] = {
        {{}, "your machine may run for ever"},
        {{p(3)},
         lead + "#p3 without using up a counter (a test line with a string that leads it to #p3 would show"
                " whether it does)"},
        {{p(1), p(2)},
         lead + "#p1 and #p2 without using up a counter (a test line with a string that leads it to one"
                " of them would show whether it does)"},
        {{p(1), p(2), p(3)},
         lead + "#p1, #p2 and #p3 without using up a counter (a test line with a string that leads"
                " it to one of them would show whether it does)"},
        {halting.states, lead + "#p1, #p2, #p3 and 2 more without using up a counter (a test line with a string that"
                                " leads it to one of them would show whether it does)"},
    };
    for (const auto& c : cases) EXPECT_EQ(may_run_for_ever_words("your machine", machine, c.states), c.words);
}

}  // namespace
