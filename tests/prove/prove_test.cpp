// The prover on pairs of machines: equivalent pairs written differently are
// proven and their certificates pass the check on their own; pairs that
// differ are never proven; a certificate changed in one constraint fails.
// The product itself is checked against the machines' own runs.
#include "prove/prove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "check/compare.h"
#include "common/read_file.h"
#include "machine/outcome.h"
#include "machine_files.h"
#include "prove/certificate.h"
#include "prove/check.h"
#include "prove/explore.h"
#include "prove/pairs.h"
#include "reader/load.h"

namespace {

std::string example(const std::string& name) { return std::string(EXAMPLES) + "/" + name; }
std::string test_machine(const std::string& name) { return std::string(PROVE_MACHINES) + "/" + name; }

std::string alphabet_of(const Machine& a, const Machine& b) {
    return sorted_symbols(machine_symbols(a) + machine_symbols(b));
}

// The product, followed along one string from configuration to
// configuration, ends where both machines' own runs end, with their outcomes.
struct ProductRun {
    std::array<Verdict, 2> verdicts{Verdict::loop, Verdict::loop};  // loop: not ended within the steps followed
    int64_t largest = 0;                                            // the largest counter on the way
};

ProductRun product_run(const Product& product, const std::string& text) {
    ProductRun run;
    Location location =
        initial_locations(product)[text.empty() ? product.alphabet.size() : product.alphabet.find(text[0])];
    Point point{};
    std::size_t read = 0;
    for (int steps = 0; steps < 100000; ++steps) {
        const std::vector<Successor> next = successors(product, location);
        if (next.empty()) {
            for (int k = 0; k < 2; ++k) run.verdicts[k] = accepts(location, k) ? Verdict::accept : Verdict::reject;
            return run;
        }
        const bool reads = step_of(product, location).kind == StepKind::reads;
        if (reads) ++read;
        const uint32_t at = read < text.size() ? static_cast<uint32_t>(product.alphabet.find(text[read]))
                                               : static_cast<uint32_t>(product.alphabet.size());
        int fitting = 0;
        Location to{};
        Point to_point{};
        for (const Successor& s : next) {
            Point after = point;
            for (int i = 0; i < counters; ++i) after[i] += s.change[i];
            if (zeros_of(after) != s.to.zeros || (reads && s.to.at != at)) continue;
            ++fitting;
            to = s.to;
            to_point = after;
        }
        EXPECT_EQ(fitting, 1) << "successors that fit the run";
        if (fitting != 1) return {{Verdict::unknown, Verdict::unknown}, run.largest};
        location = to;
        point = to_point;
        for (const int64_t x : point) run.largest = std::max(run.largest, x);
    }
    return run;
}

TEST(Product, FollowsBothRuns) {
    const char* const files[] = {"anbn.ctr",   "anb2n.ctr",    "an_bm_n_le_m.ctr", "equal_ab.ctr",
                                 "even_a.ctr", "doubling.ctr", "parentheses.ctr",  "anbncn.ctr"};
    std::mt19937 random(7);
    for (const char* a : files) {
        for (const char* b : {"anbn.ctr", "even_a.ctr", "doubling.ctr", "equal_ab.ctr"}) {
            const Machine reference = machine_of_file(example(a)), description = machine_of_file(example(b));
            const std::string alphabet = alphabet_of(reference, description) + "x";  // x: read by neither
            const Product product{{&reference, &description}, alphabet};
            for (int n = 0; n < 200; ++n) {
                std::string text(random() % 9, ' ');
                for (char& c : text) c = alphabet[random() % alphabet.size()];
                const ProductRun run = product_run(product, text);
                for (int k = 0; k < 2; ++k) {
                    const Verdict own = run_to_verdict(*product.machines[k], text, 100000);
                    EXPECT_EQ(run.verdicts[k], own) << a << " " << b << " on \"" << text << "\"";
                }
            }
        }
    }
}

struct Pair {
    std::string reference, description;
    bool equivalent;
    std::string alphabet = "";  // by default the symbols of both
};

const Pair pairs[] = {
    {example("anbn.ctr"), example("rewritten/anbn.ctr"), true},
    {example("anb2n.ctr"), example("rewritten/anb2n.ctr"), true},
    {example("anbncn.ctr"), example("rewritten/anbncn.ctr"), true},
    {example("parentheses.ctr"), example("rewritten/parentheses.ctr"), true},
    {example("an_bm_n_le_m.ctr"), example("rewritten/an_bm_n_le_m.ctr"), true},
    {example("equal_ab.ctr"), example("rewritten/equal_ab.ctr"), true},
    {example("even_a.ctr"), example("rewritten/even_a.ctr"), true, "ab"},
    {example("doubling.ctr"), example("rewritten/doubling.ctr"), true},
    {example("anbn.ctr"), test_machine("anbn_by_twos.ctr"), true},
    {example("an_bm_n_le_m.ctr"), test_machine("an_bm_n_le_m_counting_both.ctr"), true},
    {example("equal_ab.ctr"), test_machine("equal_ab_swapped.ctr"), true},
    {example("anbn.ctr"), test_machine("anbn_counts_down_by_rounds.ctr"), true},
    {example("anbn.ctr"), test_machine("anbn_with_unreachable_loop.ctr"), true},
    // Inequalities over two counters with a coefficient of 3, both ways round.
    {test_machine("an_bm_m_le_3n.ctr"), test_machine("an_bm_m_le_3n_counting_both.ctr"), true},
    {test_machine("an_bm_m_le_3n_counting_both.ctr"), test_machine("an_bm_m_le_3n.ctr"), true},
    // Bounds on one counter: d1 >= 6 where the reference counts in states,
    // c1 >= 6 the other way round, d1 <= 5 where the reference has drained
    // its count.
    {test_machine("an_ge_6_by_states.ctr"), test_machine("an_ge_6.ctr"), true},
    {test_machine("an_ge_6.ctr"), test_machine("an_ge_6_by_states.ctr"), true},
    {test_machine("an_b_n_le_5_counted_twice.ctr"), test_machine("an_b_n_le_5.ctr"), true},
    {test_machine("an_b_n_le_5.ctr"), test_machine("an_b_n_le_5_counted_twice.ctr"), true},
    // Congruences modulo 5, 7 and 16 where the states count; where they
    // forget the remainder, incongruences: d1 != 0 mod 5.
    {test_machine("an_mod5.ctr"), test_machine("an_mod5_by_states.ctr"), true},
    {test_machine("an_mod5_by_states.ctr"), test_machine("an_mod5.ctr"), true},
    {test_machine("an_mod7.ctr"), test_machine("an_mod7_by_states.ctr"), true},
    {test_machine("an_mod7_by_states.ctr"), test_machine("an_mod7.ctr"), true},
    {test_machine("an_mod16.ctr"), test_machine("an_mod16_by_states.ctr"), true},
    {example("anbn.ctr"), test_machine("anbn_but_a6b6.ctr"), false},
    {example("anbn.ctr"), example("an_bm_n_le_m.ctr"), false},
    {example("even_a.ctr"), example("anbn.ctr"), false},
};

TEST(Prove, PairsOfMachines) {
    for (const Pair& pair : pairs) {
        const Machine reference = machine_of_file(pair.reference), description = machine_of_file(pair.description);
        const std::string alphabet = pair.alphabet.empty() ? alphabet_of(reference, description) : pair.alphabet;
        const Proof proof = prove_equivalence(reference, description, alphabet);
        if (!pair.equivalent) {
            EXPECT_EQ(proof.verdict, ProofVerdict::different) << pair.description << ": " << proof.reason;
            if (proof.verdict == ProofVerdict::different) {
                EXPECT_NE(run_to_verdict(reference, proof.difference, 1000000),
                          run_to_verdict(description, proof.difference, 1000000));
            }
            continue;
        }
        EXPECT_EQ(proof.verdict, ProofVerdict::proven) << pair.description << ": " << proof.reason;
        if (proof.verdict != ProofVerdict::proven) continue;
        EXPECT_TRUE(proof.halts[0] && proof.halts[1]) << pair.description;
        Certificate certificate;
        std::string error;
        ASSERT_TRUE(read_certificate(proof.certificate, {&reference, &description}, certificate, error)) << error;
        const CertificateCheck check = check_certificate({{&reference, &description}, alphabet}, certificate);
        EXPECT_TRUE(check.valid) << pair.description << ": " << check.reason;
    }
}

// The text of a description with every state but the start one renamed:
// #b becomes #renamed_b.
std::string renamed(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        result += text[i];
        if (text[i] == '#' && i + 1 < text.size() &&
            (std::isalnum(static_cast<unsigned char>(text[i + 1])) != 0 || text[i + 1] == '_'))
            result += "renamed_";
    }
    return result;
}

// A machine against itself and against a copy with its states renamed is
// proven, whatever invariant the product's interleaving of their moves
// would need, and the certificate passes the check on its own. a3_counted
// needs one beyond the prover's forms (after the reference has rejected,
// the copy's d1 is any number but 3): it is proven by pairs of states.
TEST(Prove, MachinesAgainstThemselves) {
    const std::string files[] = {example("anbn.ctr"),
                                 example("anb2n.ctr"),
                                 example("anbncn.ctr"),
                                 example("doubling.ctr"),
                                 example("equal_ab.ctr"),
                                 example("parentheses.ctr"),
                                 example("rewritten/anb2n.ctr"),
                                 example("rewritten/doubling.ctr"),
                                 example("wrong_on_purpose/anb2n_keeps_c1.ctr"),
                                 test_machine("a3_counted.ctr"),
                                 test_machine("an_bm_m_le_3n.ctr"),
                                 test_machine("an_bm_m_le_3n_counting_both.ctr"),
                                 test_machine("an_bm_n_le_m_counting_both.ctr"),
                                 test_machine("anbn_counts_down_by_rounds.ctr"),
                                 test_machine("anbn_loops_after_three_a.ctr"),
                                 test_machine("anbn_with_unreachable_loop.ctr")};
    for (const std::string& file : files) {
        std::string text;
        ASSERT_TRUE(read_file(file.c_str(), text)) << file;
        const Machine reference = machine_of_file(file);
        for (const std::string& copy : {text, renamed(text)}) {
            const std::optional<Machine> description = machine_of_text(copy);
            ASSERT_TRUE(description) << copy;
            const std::string alphabet = alphabet_of(reference, *description);
            const Proof proof = prove_equivalence(reference, *description, alphabet);
            EXPECT_EQ(proof.verdict, ProofVerdict::proven) << file << ": " << proof.reason;
            if (proof.verdict != ProofVerdict::proven) continue;
            EXPECT_EQ(proof.halts[0], proof.halts[1]) << file;
            if (file == test_machine("a3_counted.ctr")) {
                EXPECT_TRUE(proof.paired) << file;
                const char* const pair = copy == text ? "\npair #no #no\n" : "\npair #no #renamed_no\n";
                EXPECT_NE(proof.certificate.find(pair), std::string::npos) << proof.certificate;
            }
            Certificate certificate;
            std::string error;
            ASSERT_TRUE(read_certificate(proof.certificate, {&reference, &*description}, certificate, error)) << error;
            const CertificateCheck check = check_certificate({{&reference, &*description}, alphabet}, certificate);
            EXPECT_TRUE(check.valid) << file << ": " << check.reason;
        }
    }
}

int32_t state_named(const Machine& machine, std::string_view name) {
    for (int32_t s = 0; s < machine.num_states; ++s)
        if (state_name(machine, s) == name) return s;
    ADD_FAILURE() << "no state " << name;
    return 0;
}

// A certificate of pairs of states fails when a pair is missing or the
// start states are not a pair; the moves of a pair that disagree are named;
// a machine and a copy that differs in one move have no pairs at all.
TEST(Certificate, PairsOfStates) {
    std::string text;
    ASSERT_TRUE(read_file(test_machine("an_bm_m_le_3n_counting_both.ctr").c_str(), text));
    const Machine reference = machine_of_file(test_machine("an_bm_m_le_3n_counting_both.ctr"));
    const std::optional<Machine> copy = machine_of_text(renamed(text));
    ASSERT_TRUE(copy);
    const Product product{{&reference, &*copy}, "ab"};
    const std::optional<std::set<StatePair>> pairs = same_moves(product);
    ASSERT_TRUE(pairs);
    Certificate written;
    written.alphabet = "ab";
    written.pairs = *pairs;
    const std::string written_text = certificate_text(product, written);
    EXPECT_NE(written_text.find("\npair #p1 #renamed_p1\n"), std::string::npos) << written_text;
    Certificate certificate;
    std::string error;
    ASSERT_TRUE(read_certificate(written_text, product.machines, certificate, error)) << error;
    EXPECT_EQ(certificate_text(product, certificate), written_text);
    ASSERT_TRUE(check_certificate(product, certificate).valid);
    const auto pair = [&](std::string_view a, std::string_view b) {
        return StatePair{state_named(reference, a), state_named(*copy, b)};
    };
    const struct {
        StatePair out;
        const char* reason;
    } missing[] = {
        {pair("#b", "#renamed_b"), "the pair # # leads to #b #renamed_b, which is not listed"},
        {pair("#", "#"), "the start states # # are not a pair listed"},
    };
    for (const auto& m : missing) {
        Certificate edited = certificate;
        ASSERT_EQ(edited.pairs.erase(m.out), 1u);
        const CertificateCheck check = check_certificate(product, edited);
        EXPECT_FALSE(check.valid);
        EXPECT_EQ(check.reason, m.reason);
    }
    const struct {
        StatePair pair;
        const char* disagreement;
    } disagreeing[] = {
        {pair("#b", "#renamed_rest"),
         "the reference in #b and the description in #renamed_rest make different moves at a with c1>0 c2>0"},
        {pair("#", "#renamed_b"),
         "the description in #renamed_b moves where the reference in # halts at a with c1>0 c2>0"},
        {pair("#p1", "#renamed_b"),
         "the reference in #p1 and the description in #renamed_b make different moves at a with c1>0 c2>0"},
    };
    for (const auto& d : disagreeing) EXPECT_EQ(paired_moves(product, d.pair).disagreement, d.disagreement);
    Certificate edited = certificate;
    edited.pairs.insert(pair("#b", "#renamed_rest"));
    EXPECT_FALSE(check_certificate(product, edited).valid);
    // One move changed: (#p2, , *, >) -> (#b, =, -) lowers c1 too.
    const std::size_t at = text.find("(#p2, , *, >) -> (#b, =, -)");
    ASSERT_NE(at, std::string::npos);
    const std::optional<Machine> changed =
        machine_of_text(text.substr(0, at) + "(#p2, , *, >) -> (#b, -, -)" +
                        text.substr(at + std::strlen("(#p2, , *, >) -> (#b, =, -)")));
    ASSERT_TRUE(changed);
    EXPECT_FALSE(same_moves({{&reference, &*changed}, "ab"}));
}

// A difference beyond the exploration's reach is never proven away: with
// strings of at most 4 symbols explored, a^6 b^6 is not seen, and the
// invariant that the solver weakens must still fail.
TEST(Prove, DifferenceBeyondTheExplorationIsNotProven) {
    const Machine reference = machine_of_file(example("anbn.ctr")),
                  description = machine_of_file(test_machine("anbn_but_a6b6.ctr"));
    for (const std::size_t length : {0, 2, 4, 8}) {
        ProofLimits limits;
        limits.explore.max_length = length;
        const Proof proof = prove_equivalence(reference, description, "ab", limits);
        EXPECT_NE(proof.verdict, ProofVerdict::proven) << length;
    }
}

// The certificate of the proof that the product's machines are
// equivalent, read back.
Certificate proven_certificate(const Product& product) {
    const Proof proof = prove_equivalence(*product.machines[0], *product.machines[1], product.alphabet);
    EXPECT_EQ(proof.verdict, ProofVerdict::proven) << proof.reason;
    Certificate certificate;
    std::string error;
    EXPECT_TRUE(read_certificate(proof.certificate, product.machines, certificate, error)) << error;
    return certificate;
}

// Changing one constraint so that a configuration the machines reach no
// longer satisfies it makes the certificate fail its check: equalities,
// inequalities with larger coefficients and bounds on one counter,
// congruences modulo 5 and incongruences.
TEST(Prove, EditedCertificateFails) {
    const struct {
        std::string reference, description;
        int edits;  // at least
    } pairs[] = {
        {example("anb2n.ctr"), example("rewritten/anb2n.ctr"), 10},
        {test_machine("an_bm_m_le_3n.ctr"), test_machine("an_bm_m_le_3n_counting_both.ctr"), 20},
        {test_machine("an_ge_6.ctr"), test_machine("an_ge_6_by_states.ctr"), 5},
        {test_machine("an_mod5_by_states.ctr"), test_machine("an_mod5.ctr"), 10},
    };
    for (const auto& pair : pairs) {
        const Machine reference = machine_of_file(pair.reference), description = machine_of_file(pair.description);
        const Product product{{&reference, &description}, alphabet_of(reference, description)};
        Certificate certificate = proven_certificate(product);
        const Exploration reached = explore(product, {});
        int edits = 0;
        for (auto& [location, constraints] : certificate.invariant) {
            const auto seen = reached.samples.find(location);
            if (seen == reached.samples.end()) continue;
            for (Constraint& constraint : constraints) {
                const Constraint kept = constraint;
                constraint.constant += 1;
                if (constraint.modulus != 0) constraint.constant %= constraint.modulus;
                bool excludes = false;
                for (const Point& p : seen->second) excludes |= !holds(constraint, p);
                if (excludes) {
                    ++edits;
                    EXPECT_FALSE(check_certificate(product, certificate).valid)
                        << pair.description << ": " << constraint_text(constraint);
                }
                constraint = kept;
            }
        }
        EXPECT_GE(edits, pair.edits) << pair.description;
        EXPECT_TRUE(check_certificate(product, certificate).valid) << pair.description;
    }
}

// A check that reaches its time limit stops, neither holding nor failing,
// and says so; with time enough the same certificate holds.
TEST(Certificate, CheckStopsAtItsTimeLimit) {
    const Machine reference = machine_of_file(example("anb2n.ctr")),
                  description = machine_of_file(example("rewritten/anb2n.ctr"));
    const Product product{{&reference, &description}, "ab"};
    const Certificate certificate = proven_certificate(product);
    const CertificateCheck stopped = check_certificate(product, certificate, 0);
    EXPECT_FALSE(stopped.valid);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.reason, "its check stopped at the limit of 0 seconds, with 0 obligations checked");
    const CertificateCheck held = check_certificate(product, certificate);
    EXPECT_TRUE(held.valid) << held.reason;
    EXPECT_FALSE(held.stopped);
}

// The text of a certificate reads back as written; malformed lines are refused with their number.
TEST(Certificate, Text) {
    const Machine reference = machine_of_file(example("anbn.ctr")),
                  description = machine_of_file(example("rewritten/anbn.ctr"));
    const Proof proof = prove_equivalence(reference, description, "ab");
    ASSERT_EQ(proof.verdict, ProofVerdict::proven) << proof.reason;
    Certificate certificate;
    std::string error;
    ASSERT_TRUE(read_certificate(proof.certificate, {&reference, &description}, certificate, error)) << error;
    EXPECT_EQ(certificate_text({{&reference, &description}, "ab"}, certificate), proof.certificate);
    const struct {
        const char* text;
        const char* error;
    } malformed[] = {
        {"certificate ctrsim 2\n", "line 1: expected \"certificate ctrsim 1\""},
        {"certificate ctrsim 1\nalphabet a a\n", "line 2: a symbol twice: a"},
        {"certificate ctrsim 1\nalphabet a\nlocation # #nowhere a c1=0 c2=0 d1=0 d2=0\n",
         "line 3: not a location: the description has no state #nowhere"},
        {"certificate ctrsim 1\nalphabet a\nlocation #nowhere # a c1=0 c2=0 d1=0 d2=0\n",
         "line 3: not a location: the reference has no state #nowhere"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # b c1=0 c2=0 d1=0 d2=0\n",
         "line 3: not a location: the alphabet has no symbol b"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # ab c1=0 c2=0 d1=0 d2=0\n",
         "line 3: not a location: not a symbol: ab"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=1 d1=0 d2=0\n",
         "line 3: not a location: expected c2=0 or c2>0, not c2=1"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0\n",
         "line 3: not a location: location # # a c1=0 c2=0 d1=0"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n  c1 = 1 mod 1\n",
         "line 4: not a constraint: c1 = 1 mod 1"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n  c1 + c1 = 0\n",
         "line 4: not a constraint: c1 + c1 = 0"},
        {"certificate ctrsim 1\nalphabet a\n  c1 = 0\n", "line 3: a constraint before any location"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\nlocation # # a c1=0 c2=0 d1=0 d2=0\n",
         "line 4: a location twice"},
        {"certificate ctrsim 1\nalphabet a", "line 2: the last line has no newline"},
        {"", "the file is empty"},
        {"// a comment\n\n", "the file has no line \"certificate ctrsim 1\""},
        {"certificate ctrsim 1\n", "the file has no alphabet line"},
        {"// a comment\r\ncertificate ctrsim 1\r\n",
         "line 1: the line ends with a carriage return: the file has CRLF (Windows) line ends; write it with LF line "
         "ends"},
        {"certificate ctrsim 1\nalphabet a\r\n",
         "line 2: the line ends with a carriage return: the file has CRLF (Windows) line ends; write it with LF line "
         "ends"},
    };
    for (const auto& m : malformed) {
        EXPECT_FALSE(read_certificate(m.text, {&reference, &description}, certificate, error)) << m.text;
        EXPECT_EQ(error, m.error);
    }
    // Symbols that are written escaped: a blank, a backslash, a byte above ASCII.
    const std::string odd = "ab \\\xe9";
    const Proof escaped = prove_equivalence(reference, description, odd);
    ASSERT_EQ(escaped.verdict, ProofVerdict::proven) << escaped.reason;
    EXPECT_NE(escaped.certificate.find("alphabet a b \\x20 \\x5c \\xe9\n"), std::string::npos) << escaped.certificate;
    ASSERT_TRUE(read_certificate(escaped.certificate, {&reference, &description}, certificate, error)) << error;
    EXPECT_EQ(certificate.alphabet, odd);
    EXPECT_EQ(certificate_text({{&reference, &description}, odd}, certificate), escaped.certificate);
    // The certificate's bytes that a reason quotes, escaped for a terminal
    // when they are not printable, and only then.
    const struct {
        const char* text;
        bool terminal;
        std::string error;
    } quoted[] = {
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n  c1 = \x1b[2J\n", true,
         "line 4: not a constraint: c1 = \\x1B[2J"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n  c1 = \x1b[2J\n", false,
         "line 4: not a constraint: c1 = \x1b[2J"},
        {"certificate ctrsim 1\nalphabet a\nlocation # #\xe9 a c1=0 c2=0 d1=0 d2=0\n", true,
         "line 3: not a location: the description has no state #\\xE9"},
        {"certificate ctrsim 1\nalphabet a \"\x7f\n", true, "line 2: not a symbol: \\\"\\x7F"},
        {"certificate ctrsim 1\nalphabet a\nlocation # # a \"c1=0 c2=0 d1=0 d2=0\n", true,
         "line 3: not a location: expected c1=0 or c1>0, not \"c1=0"},
    };
    for (const auto& q : quoted) {
        EXPECT_FALSE(read_certificate(q.text, {&reference, &description}, certificate, error, q.terminal)) << q.text;
        EXPECT_EQ(error, q.error);
    }
    // At most max_certificate_constraints constraints, all locations together.
    std::string many = "certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n";
    for (std::size_t i = 0; i < max_certificate_constraints; ++i) many += "  c1 = 0\n";
    EXPECT_TRUE(read_certificate(many, {&reference, &description}, certificate, error)) << error;
    EXPECT_FALSE(read_certificate(many + "location # # end c1=0 c2=0 d1=0 d2=0\n  c1 = 0\n", {&reference, &description},
                                  certificate, error));
    EXPECT_EQ(error, "line " + std::to_string(max_certificate_constraints + 5) + ": more than " +
                         std::to_string(max_certificate_constraints) + " constraints, the most a certificate may hold");
    for (const char* text : {"c1 - 2*d2 = 0", "-c1 + d1 >= -3", "c2 = 1 mod 2", "0 = 0", "-2*c2 - d2 >= 1"}) {
        const auto constraint = parse_constraint(text);
        ASSERT_TRUE(constraint) << text;
        EXPECT_EQ(constraint_text(*constraint), text);
    }
}

// A congruence's modulus is at least 2 and its constant from 0 to the
// modulus less one: the edges of that range are read (and written back as
// they were), everything past them is refused, also in a certificate.
TEST(Certificate, CongruencesInRange) {
    const struct {
        const char* text;
        int64_t constant, modulus;  // modulus 0: refused
    } cases[] = {
        {"c1 = 0 mod 2", 0, 2},  {"c1 = 1 mod 2", 1, 2},  {"c1 + d2 = 2 mod 3", 2, 3}, {"-c2 + 2*d1 = 6 mod 7", 6, 7},
        {"c1 = 2 mod 2", 0, 0},  {"c1 = 3 mod 2", 0, 0},  {"c1 + d2 = 3 mod 3", 0, 0}, {"c1 = -1 mod 2", 0, 0},
        {"c1 = -2 mod 3", 0, 0}, {"c1 = 0 mod 1", 0, 0},  {"c1 = 1 mod 1", 0, 0},      {"c1 = 0 mod 0", 0, 0},
        {"c1 = 1 mod 0", 0, 0},  {"c1 = 0 mod -2", 0, 0}, {"c1 = -1 mod -2", 0, 0},    {"c1 >= 0 mod 2", 0, 0},
    };
    const Machine reference = machine_of_file(example("anbn.ctr")),
                  description = machine_of_file(example("rewritten/anbn.ctr"));
    for (const auto& c : cases) {
        const auto constraint = parse_constraint(c.text);
        const std::string certificate_text =
            std::string("certificate ctrsim 1\nalphabet a\nlocation # # a c1=0 c2=0 d1=0 d2=0\n  ") + c.text + "\n";
        Certificate certificate;
        std::string error;
        const bool read = read_certificate(certificate_text, {&reference, &description}, certificate, error);
        if (c.modulus == 0) {
            EXPECT_FALSE(constraint) << c.text;
            EXPECT_FALSE(read) << c.text;
            EXPECT_EQ(error, std::string("line 4: not a constraint: ") + c.text);
            continue;
        }
        ASSERT_TRUE(constraint) << c.text;
        EXPECT_EQ(constraint->relation, Relation::congruent) << c.text;
        EXPECT_EQ(constraint->constant, c.constant) << c.text;
        EXPECT_EQ(constraint->modulus, c.modulus) << c.text;
        EXPECT_EQ(constraint_text(*constraint), c.text);
        EXPECT_TRUE(read) << c.text << ": " << error;
        ASSERT_EQ(certificate.invariant.size(), 1u) << c.text;
        EXPECT_EQ(certificate.invariant.begin()->second, std::vector<Constraint>{*constraint}) << c.text;
    }
}

// Symbols as certificates write them: printable ASCII but the blank and the
// backslash as itself, every other byte as \xhh; read back with hexadecimal
// digits of either case in both places, and nothing else after \x.
TEST(Certificate, SymbolsOnTheEdges) {
    const struct {
        char symbol;
        const char* text;
    } written[] = {
        {'\x01', "\\x01"}, {'\x1F', "\\x1f"}, {' ', "\\x20"},    {'!', "!"},        {'"', "\""},
        {'\\', "\\x5c"},   {'~', "~"},        {'\x7F', "\\x7f"}, {'\x80', "\\x80"}, {'\xFF', "\\xff"},
    };
    for (const auto& w : written) EXPECT_EQ(symbol_text(w.symbol), w.text) << static_cast<int>(w.symbol);

    const Machine reference = machine_of_file(example("anbn.ctr")),
                  description = machine_of_file(example("rewritten/anbn.ctr"));
    const struct {
        const char* word;
        int symbol;  // -1: refused
    } read[] = {
        {"\\x11", 0x11}, {"\\x22", 0x22}, {"\\x33", 0x33}, {"\\x44", 0x44}, {"\\x55", 0x55}, {"\\x66", 0x66},
        {"\\x77", 0x77}, {"\\x88", 0x88}, {"\\x99", 0x99}, {"\\xaa", 0xaa}, {"\\xbb", 0xbb}, {"\\xcc", 0xcc},
        {"\\xdd", 0xdd}, {"\\xee", 0xee}, {"\\xff", 0xff}, {"\\xAA", 0xaa}, {"\\xBB", 0xbb}, {"\\xCC", 0xcc},
        {"\\xDD", 0xdd}, {"\\xEE", 0xee}, {"\\xFF", 0xff}, {"\\x0f", 0x0f}, {"\\xF0", 0xf0}, {"\\x1a", 0x1a},
        {"\\xA1", 0xa1}, {"\\x7f", 0x7f}, {"\\x7F", 0x7f}, {"~", '~'},      {"!", '!'},      {"\\x00", -1},
        {"\\x/1", -1},   {"\\x1/", -1},   {"\\x:1", -1},   {"\\x1:", -1},   {"\\x@1", -1},   {"\\x1@", -1},
        {"\\xG1", -1},   {"\\x1G", -1},   {"\\x`1", -1},   {"\\x1`", -1},   {"\\xg1", -1},   {"\\x1g", -1},
        {"\\x1", -1},    {"\\x123", -1},  {"\\", -1},      {"\x7F", -1},    {"\x80", -1},    {"\x1F", -1},
    };
    for (const auto& r : read) {
        Certificate certificate;
        std::string error;
        const bool ok = read_certificate(std::string("certificate ctrsim 1\nalphabet ") + r.word + "\n",
                                         {&reference, &description}, certificate, error);
        if (r.symbol < 0) {
            EXPECT_FALSE(ok) << r.word;
            EXPECT_EQ(error, std::string("line 2: not a symbol: ") + r.word);
        } else {
            EXPECT_TRUE(ok) << r.word << ": " << error;
            EXPECT_EQ(certificate.alphabet, std::string(1, static_cast<char>(r.symbol))) << r.word;
        }
    }
}

// Random small machines, each against a copy with its lines in another
// order and against a copy with one change: whatever is proven must show no
// difference on any string up to length 9, and a machine shown to halt on
// every string must halt on each of them.
std::string random_description(std::mt19937& random) {
    static const char* const states[] = {"#", "#p", "#q"};
    static const char symbols[] = {'a', 'b', ' '};
    static const char conditions[] = {'=', '>', '*'};
    static const char actions[] = {'+', '-', '='};
    std::string text;
    const int lines = 2 + static_cast<int>(random() % 7);
    for (int i = 0; i < lines; ++i) {
        // The first line always belongs to #, so there is a start state. Nothing keeps two lines
        // from conflicting; a text that does not load is skipped by the test. The compiler chooses
        // the order of the draws within this expression, so the same seed can give other machines
        // elsewhere.
        text += std::string("(") + states[i == 0 ? 0 : random() % 3] + ", " + symbols[random() % 3] + ", " +
                conditions[random() % 3] + ", " + conditions[random() % 3] + ") -> (" + states[random() % 3] + ", " +
                actions[random() % 3] + ", " + actions[random() % 3] + ")\n";
    }
    return text;
}

// Reverses the lines, each kept with its newline: A, B, C become C, B, A. The text must end in a
// newline, or find returns npos, j wraps to 0 and the loop starts over.
std::string reordered(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t j = text.find('\n', i) + 1;
        lines.push_back(text.substr(i, j - i));
        i = j;
    }
    std::string result;
    for (auto k = lines.rbegin(); k != lines.rend(); ++k) result += *k;
    return result;
}

std::string changed(const std::string& text, std::mt19937& random) {
    std::string result = text;
    for (;;) {
        const std::size_t at = random() % result.size();
        const char c = result[at];
        // An = could be an action or a condition, so it is never the character replaced, though it
        // may be put in. The - and > of the arrow qualify as well: they ensure that each line
        // offers a hit, but changing them can give text that does not load. One pick in three puts
        // the same character back.
        const char* const group = c == '+' || c == '-' ? "+-=" : c == '>' || c == '*' ? "=>*" : nullptr;
        if (group == nullptr) continue;
        result[at] = group[random() % 3];
        return result;
    }
}

// Every string over `alphabet` before `text`: the shorter ones, then those
// of its length that come before it in the order of the alphabet.
std::vector<std::string> strings_before(const std::string& text, const std::string& alphabet) {
    std::vector<std::string> result{""}, layer{""};
    for (std::size_t length = 1; length <= text.size(); ++length) {
        std::vector<std::string> longer;
        for (const std::string& s : layer)
            for (const char c : alphabet) longer.push_back(s + c);
        layer = std::move(longer);
        for (const std::string& s : layer) {
            if (s == text) break;
            result.push_back(s);
        }
    }
    if (text.empty()) result.clear();
    return result;
}

// On every string over the alphabet up to max_length, a machine that the
// proof shows to halt halts, and where both halt their outcomes are the
// same.
void expect_proof_holds(const Machine& reference, const Machine& description, const Proof& proof,
                        const std::string& alphabet, std::size_t max_length, const std::string& pair) {
    std::vector<std::string> layer{""};
    for (std::size_t length = 0; length <= max_length; ++length) {
        for (const std::string& s : layer) {
            const Verdict a = run_to_verdict(reference, s, 100000), b = run_to_verdict(description, s, 100000);
            const bool a_halts = a == Verdict::accept || a == Verdict::reject;
            const bool b_halts = b == Verdict::accept || b == Verdict::reject;
            EXPECT_TRUE(a_halts || !proof.halts[0]) << pair << "the reference on \"" << s << "\"";
            EXPECT_TRUE(b_halts || !proof.halts[1]) << pair << "the description on \"" << s << "\"";
            if (a_halts && b_halts) {
                EXPECT_EQ(a, b) << pair << "on \"" << s << "\"";
            }
        }
        std::vector<std::string> longer;
        for (const std::string& s : layer)
            for (const char c : alphabet) longer.push_back(s + c);
        layer = std::move(longer);
    }
}

TEST(Prove, RandomPairsProvenOnlyWhenNoDifference) {
    std::mt19937 random(2026);
    int proven = 0, different = 0, tried = 0, halting = 0;
    // PROVE_RANDOM_PAIRS sets the number of pairs for a longer search.
    const char* const count = std::getenv("PROVE_RANDOM_PAIRS");
    for (int n = 0; n < (count ? std::atoi(count) : 300); ++n) {
        const std::string text = random_description(random);
        const std::string other = n % 3 == 0   ? reordered(text)
                                  : n % 3 == 1 ? changed(text, random)
                                               : random_description(random);
        auto reference = machine_of_text(text), description = machine_of_text(other);
        if (!reference || !description) continue;
        ++tried;
        ProofLimits limits;
        // Shallow, or none at all, so that the solver's part decides most pairs.
        limits.explore.max_length = n % 2 == 0 ? 0 : 6;
        const Proof proof = prove_equivalence(*reference, *description, "ab", limits);
        if (proof.verdict == ProofVerdict::different) {
            ++different;
            EXPECT_NE(run_to_verdict(*reference, proof.difference, 100000),
                      run_to_verdict(*description, proof.difference, 100000))
                << text << "--\n"
                << other << proof.difference;
            // It is the first difference in the search's order, shortest
            // first, among the strings whose product run halts within the
            // exploration's counter bound.
            const Product product{{&*reference, &*description}, "ab"};
            for (const std::string& s : strings_before(proof.difference, "ab")) {
                const ProductRun run = product_run(product, s);
                const bool halts = run.verdicts[0] != Verdict::loop && run.verdicts[1] != Verdict::loop;
                EXPECT_FALSE(halts && run.largest <= limits.explore.max_counter && run.verdicts[0] != run.verdicts[1])
                    << text << "--\n"
                    << other << "\"" << s << "\" differs before \"" << proof.difference << "\"";
            }
        }
        if (proof.verdict != ProofVerdict::proven) continue;
        ++proven;
        if (proof.halts[0] && proof.halts[1]) ++halting;
        expect_proof_holds(*reference, *description, proof, "ab", 9, text + "--\n" + other);
    }
    // The table is only worth its time if it proves and refutes some pairs.
    EXPECT_GT(halting, tried / 10);
    EXPECT_GT(tried - proven, tried / 10);
    std::printf("%d pairs: %d proven (%d with both halting), %d different, %d unknown\n", tried, proven, halting,
                different, tried - proven - different);
}

// Machines that count in states against machines that count in a counter,
// so that their invariants need bounds on one counter, inequalities with
// larger coefficients, congruences of larger moduli and incongruences: a^n
// with n = r (mod m), a^n with n >= k or n <= k, a^n b^j with j <= c*n.
// Each is written one way or the other, with its parameters changed or a
// move changed now and then, so that many pairs differ; whatever is
// proven must show no difference on any string up to a length.
struct Family {
    std::string text;
    std::string alphabet;
};

std::string line(const std::string& from, const std::string& symbol, const char* conditions, const std::string& to,
                 const char* actions) {
    return "(" + from + ", " + symbol + ", " + conditions[0] + ", " + conditions[1] + ") -> (" + to + ", " +
           actions[0] + ", " + actions[1] + ")\n";
}

std::string numbered(const char* name, int64_t i) { return i == 0 ? "#" : "#" + std::string(name) + std::to_string(i); }

// a^n with n = r (mod m). In states: at the end a state of another remainder
// raises c1, staying (it keeps the remainder) or going to #left (it forgets
// it). In c1 or c2: at the end, moves that read nothing take m at a time,
// and a remainder other than r raises the other counter.
std::string modulo(int64_t m, int64_t r, bool in_states, bool forgets, bool in_c2) {
    std::string text;
    if (in_states) {
        for (int64_t k = 0; k < m; ++k) {
            text += line(numbered("s", k), "a", "**", numbered("s", (k + 1) % m), "==");
            if (k != r) text += line(numbered("s", k), "", "=*", forgets ? "#left" : numbered("s", k), "+=");
        }
        return text;
    }
    text += line("#", "a", in_c2 ? "*=" : "=*", "#", in_c2 ? "=+" : "+=");
    for (int64_t k = 0; k < m; ++k) {
        text += line(numbered("r", k), "", in_c2 ? "*>" : ">*", numbered("r", (k + 1) % m), in_c2 ? "=-" : "-=");
        if (k != r) text += line(numbered("r", k), "", "==", "#left", in_c2 ? "+=" : "=+");
    }
    return text;
}

// a^n with n >= k (at_least) or n <= k.
std::string bound(int64_t k, bool at_least, bool in_states) {
    std::string text;
    if (in_states) {
        for (int64_t j = 0; j < k; ++j) {
            text += line(numbered("s", j), "a", "**", numbered("s", j + 1), "==");
            if (at_least) text += line(numbered("s", j), "", "=*", "#left", "+=");
        }
        if (at_least) text += line(numbered("s", k), "a", "**", numbered("s", k), "==");
        return text;
    }
    text += line("#", "a", "*=", "#", "+=");
    if (at_least) {
        // Take k, then drain; running out before the k-th rejects.
        for (int64_t j = 0; j < k; ++j) {
            text += line(numbered("t", j), "", ">=", numbered("t", j + 1), "-=");
            text += line(numbered("t", j), "", "==", "#left", "=+");
        }
        text += line(numbered("t", k), "", ">=", numbered("t", k), "-=");
    } else {
        // A (k+1)-th rejects.
        for (int64_t j = 0; j <= k; ++j) text += line(numbered("t", j), "", ">=", numbered("t", j + 1), "-=");
        text += line(numbered("t", k + 1), "", "*=", "#many", "=+");
    }
    return text;
}

// a^n b^j with j <= c*n: c units of c1 for each a, one taken for each b;
// or the a's in c1 and the b's in c2, each unit of c1 paying for up to c of
// c2 at the end.
std::string ratio(int64_t c, bool counting_both) {
    std::string text;
    if (!counting_both) {
        text += line("#", "a", "**", c == 1 ? "#" : "#a1", "+=");
        for (int64_t i = 1; i < c; ++i)
            text += line(numbered("a", i), "", "**", i + 1 == c ? "#" : numbered("a", i + 1), "+=");
        for (const char* from : {"#", "#b"}) {
            text += line(from, "b", ">*", "#b", "-=");
            text += line(from, "", ">*", from, "-=");
        }
        return text;
    }
    text += line("#", "a", "*=", "#", "+=");
    text += line("#", "b", "**", "#b", "=+");
    text += line("#b", "b", "**", "#b", "=+");
    text += line("#b", "", ">>", c == 1 ? "#b" : "#p1", "--");
    for (int64_t i = 1; i < c; ++i) {
        text += line(numbered("p", i), "", "*>", i + 1 == c ? "#b" : numbered("p", i + 1), "=-");
        text += line(numbered("p", i), "", ">=", "#rest", "-=");
    }
    for (const char* from : {"#b", "#", "#rest"}) text += line(from, "", ">=", "#rest", "-=");
    return text;
}

// The same language written two ways, or with a parameter changed.
std::array<Family, 2> family_pair(std::mt19937& random) {
    const auto pick = [&](int64_t low, int64_t high) {
        return low + static_cast<int64_t>(random() % (high - low + 1));
    };
    const bool slip = random() % 3 == 0;
    switch (random() % 3) {
        case 0: {
            const int64_t m = pick(3, 9), r = pick(0, m - 1);
            const int64_t m2 = slip && random() % 2 ? pick(3, 9) : m, r2 = slip ? pick(0, m2 - 1) : r % m2;
            const std::string alphabet = random() % 2 ? "a" : "ab";
            return {Family{modulo(m, r, random() % 2, random() % 2, random() % 2), alphabet},
                    Family{modulo(m2, r2, random() % 2, random() % 2, random() % 2), alphabet}};
        }
        case 1: {
            const int64_t k = pick(1, 8), k2 = slip ? pick(1, 8) : k;
            const bool at_least = random() % 2;
            return {Family{bound(k, at_least, random() % 2), "a"},
                    Family{bound(k2, slip && random() % 2 ? !at_least : at_least, random() % 2), "a"}};
        }
        default: {
            const int64_t c = pick(1, 4), c2 = slip ? pick(1, 4) : c;
            return {Family{ratio(c, random() % 2), "ab"}, Family{ratio(c2, random() % 2), "ab"}};
        }
    }
}

TEST(Prove, FamiliesProvenOnlyWhenNoDifference) {
    std::mt19937 random(4711);
    int proven = 0, different = 0, tried = 0;
    // PROVE_FAMILY_PAIRS sets the number of pairs for a longer search.
    const char* const count = std::getenv("PROVE_FAMILY_PAIRS");
    for (int n = 0; n < (count ? std::atoi(count) : 400); ++n) {
        std::array<Family, 2> pair = family_pair(random);
        if (random() % 6 == 0) pair[1].text = changed(pair[1].text, random);
        const auto reference = machine_of_text(pair[0].text), description = machine_of_text(pair[1].text);
        ASSERT_TRUE(reference) << pair[0].text;
        if (!description) continue;  // a change that makes the machine refused
        ++tried;
        const Proof proof = prove_equivalence(*reference, *description, pair[0].alphabet);
        if (proof.verdict == ProofVerdict::different) ++different;
        if (proof.verdict != ProofVerdict::proven) continue;
        ++proven;
        expect_proof_holds(*reference, *description, proof, pair[0].alphabet, pair[0].alphabet.size() == 1 ? 40 : 11,
                           pair[0].text + "--\n" + pair[1].text);
    }
    // The campaign is only worth its time if it proves and refutes pairs.
    EXPECT_GT(proven, tried / 3);
    EXPECT_GT(different, tried / 20);
    std::printf("%d pairs: %d proven, %d different, %d unknown\n", tried, proven, different,
                tried - proven - different);
}

}  // namespace
