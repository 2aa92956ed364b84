#include "prove/prove.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <utility>

#include "prove/candidates.h"
#include "prove/certificate.h"
#include "prove/check.h"
#include "prove/halting.h"
#include "prove/solver.h"

namespace {

// What the search knows of a location: the points seen there, and the
// constraints that all of them satisfy: their affine hull, inequalities
// and incongruences (made from all the points when the location is first
// seen and each time its hull loses an equality, at most five times, and
// otherwise only dropped) and congruences (made then too, and otherwise
// weakened).
// What the points explored suggest for every location: forms of
// inequalities, and moduli of incongruences (none when these are left out).
struct Shapes {
    std::vector<Point> forms;
    std::vector<int64_t> moduli;
};

struct Candidate {
    std::vector<Point> points;
    std::vector<Constraint> equalities, inequalities, congruences, incongruences;
    std::vector<Constraint> constraints;  // all of them, in that order
    bool top = false;                     // a point too large to keep was seen: no constraints at all
};

void gather(Candidate& c) {
    c.constraints.clear();
    if (c.top) return;
    for (const auto* part : {&c.equalities, &c.inequalities, &c.congruences, &c.incongruences})
        c.constraints.insert(c.constraints.end(), part->begin(), part->end());
}

// The constraints made afresh from all the points, with the inequalities
// made before that still hold.
void remake(Candidate& c, const Location& location, const Shapes& shapes) {
    c.equalities = affine_hull(c.points);
    std::vector<Constraint> inequalities = inequality_candidates(c.points, c.equalities, location.zeros, shapes.forms);
    std::erase_if(c.inequalities, [&](const Constraint& t) {
        if (std::find(inequalities.begin(), inequalities.end(), t) != inequalities.end()) return true;
        for (const Point& p : c.points)
            if (!holds(t, p)) return true;
        return false;
    });
    c.inequalities.insert(c.inequalities.end(), inequalities.begin(), inequalities.end());
    c.congruences = congruence_candidates(c.points, c.equalities, location.zeros);
    c.incongruences = incongruence_candidates(c.points, c.equalities, location.zeros, shapes.moduli);
    gather(c);
}

Candidate first_candidate(const Location& location, std::vector<Point> points, const Shapes& shapes) {
    Candidate c;
    c.points = std::move(points);
    remake(c, location, shapes);
    return c;
}

// A point seen at the location: the constraints weakened to hold there.
void add_point(Candidate& c, const Location& location, const Point& point, const Shapes& shapes) {
    c.points.push_back(point);
    if (!std::all_of(c.equalities.begin(), c.equalities.end(), [&](const Constraint& e) { return holds(e, point); })) {
        remake(c, location, shapes);
        return;
    }
    std::erase_if(c.inequalities, [&](const Constraint& t) { return !holds(t, point); });
    std::erase_if(c.congruences, [&](Constraint& t) { return !weaken_congruence(t, point); });
    std::erase_if(c.incongruences, [&](const Constraint& t) { return !holds(t, point); });
    gather(c);
}

// Leaves out each constraint that the location's zeros and the others
// imply, the last ones first: the same points, fewer lines to read.
std::vector<Constraint> tidy(ObligationSolver& solver, const Location& location, std::vector<Constraint> constraints) {
    for (std::size_t i = constraints.size(); i-- > 0;) {
        std::vector<Constraint> others = constraints;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        // Each test uses the list as already shortened, so of two constraints that imply each
        // other one stays. An unknown answer keeps the constraint. Erasing at i leaves the smaller
        // indices, still to come, unchanged.
        if (solver.implies(location, others, constraints[i]) == Answer::valid) constraints = std::move(others);
    }
    return constraints;
}

// Writes the certificate out, reads it back and checks it as written:
// proven only when that check passes.
Proof checked(const Product& product, Certificate certificate) {
    Proof proof;
    const std::array<HaltingProof, 2> halting = halting_proofs(product, certificate);
    for (int k = 0; k < 2; ++k) {
        proof.halts[k] = certificate.halts[k] = halting[k].halts;
        proof.may_loop[k] = halting[k].reason;
        proof.rounds[k] = halting[k].states;
    }
    const std::string text = certificate_text(product, certificate);
    Certificate read;
    std::string error;
    if (!read_certificate(text, product.machines, read, error)) {
        proof.reason = "the certificate written does not read back: " + error;
        proof.failure = {.obstacle = Obstacle::unreadable};
        return proof;
    }
    const CertificateCheck check = check_certificate(product, read);
    proof.obligations = check.obligations;
    if (!check.valid) {
        proof.reason = "the certificate found does not pass its check: " + check.reason;
        proof.failure = {.obstacle = Obstacle::failed_check, .at = check.at};
        return proof;
    }
    proof.verdict = ProofVerdict::proven;
    proof.certificate = text;
    proof.paired = !read.pairs.empty();
    proof.locations = proof.paired ? read.pairs.size() : read.invariant.size();
    return proof;
}

// The forms of the edges of the points explored at each location, and the
// moduli of their congruences.
Shapes explored_shapes(const Exploration& exploration) {
    std::vector<std::vector<Point>> forms;
    std::vector<std::vector<Constraint>> congruences;
    for (const auto& [location, points] : exploration.samples) {
        forms.push_back(edge_forms(points, location.zeros));
        congruences.push_back(congruence_candidates(points, affine_hull(points), location.zeros));
    }
    return {shared_edge_forms(forms), incongruence_moduli(congruences)};
}

// An invariant of the product that excludes every halt with different
// outcomes, from the configurations explored, weakened until every step
// keeps it; with the forms and incongruences of `shapes` among the
// candidates. The time limit counts from `start`.
Proof invariant_proof(const Product& product, const Exploration& exploration, const ProofLimits& limits,
                      const Shapes& shapes, std::chrono::steady_clock::time_point start) {
    Proof proof;
    std::map<Location, Candidate> candidates;
    std::deque<Location> work;
    std::set<Location> queued;
    for (const auto& [location, points] : exploration.samples) {
        candidates.emplace(location, first_candidate(location, points, shapes));
        work.push_back(location);
        queued.insert(location);
    }
    ObligationSolver solver;
    const auto out_of_time = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limits.max_seconds;
    };
    while (!work.empty()) {
        const Location location = work.front();
        work.pop_front();
        queued.erase(location);
        for (const Successor& s : successors(product, location)) {
            for (;;) {
                if (solver.questions() >= limits.max_questions || out_of_time()) {
                    proof.reason = "no invariant found within " + std::to_string(limits.max_questions) +
                                   " questions to Z3 and " + std::to_string(static_cast<int>(limits.max_seconds)) +
                                   " seconds";
                    proof.failure = {.obstacle = Obstacle::questions,
                                     .at = std::nullopt,
                                     .limit = limits.max_questions,
                                     .seconds = limits.max_seconds};
                    return proof;
                }
                const Candidate& from = candidates.at(location);
                const auto found = candidates.find(s.to);
                const Side to{&s.to, found == candidates.end() ? nullptr : &found->second.constraints};
                std::optional<Point> witness;
                const Answer answer = solver.consecution({&location, &from.constraints}, s.change, to, &witness);
                if (answer == Answer::valid) break;
                if (answer == Answer::unknown) {
                    proof.reason = "Z3 gave no answer on a step from " + location_text(product, location);
                    proof.failure = {.obstacle = Obstacle::no_answer, .at = location};
                    return proof;
                }
                if (found == candidates.end()) {
                    if (candidates.size() >= limits.max_locations) {
                        proof.reason =
                            "the product has more than " + std::to_string(limits.max_locations) + " locations";
                        proof.failure = {.obstacle = Obstacle::locations, .limit = limits.max_locations};
                        return proof;
                    }
                    Candidate c = witness ? first_candidate(s.to, {*witness}, shapes) : Candidate{};
                    c.top = !witness;
                    gather(c);
                    candidates.emplace(s.to, std::move(c));
                } else if (witness) {
                    add_point(found->second, s.to, *witness, shapes);
                } else {
                    found->second.top = true;
                    gather(found->second);
                }
                if (queued.insert(s.to).second) work.push_back(s.to);
            }
        }
    }

    for (const auto& [location, candidate] : candidates) {
        if (successors(product, location).empty() && outcomes_differ(location)) {
            proof.reason = "the invariant found does not exclude the halt at " + location_text(product, location) +
                           ", where " +
                           (accepts(location, 0) ? "the reference accepts and the description rejects"
                                                 : "the reference rejects and the description accepts");
            proof.failure = {.obstacle = Obstacle::differing_halt, .at = location};
            return proof;
        }
    }

    Certificate certificate;
    certificate.alphabet = product.alphabet;
    for (const auto& [location, candidate] : candidates) {
        // Where both have halted with the same outcome nothing is left to show.
        const bool done = successors(product, location).empty();
        certificate.invariant.emplace(location,
                                      done ? std::vector<Constraint>() : tidy(solver, location, candidate.constraints));
    }
    return checked(product, std::move(certificate));
}

}  // namespace

Proof prove_equivalence(const Machine& reference, const Machine& description, const std::string& alphabet,
                        const ProofLimits& limits) {
    const Product product{{&reference, &description}, alphabet};
    const Exploration exploration = explore(product, limits.explore);
    if (exploration.difference) {
        Proof proof;
        proof.verdict = ProofVerdict::different;
        proof.difference = *exploration.difference;
        return proof;
    }
    const auto start = std::chrono::steady_clock::now();
    Shapes shapes = explored_shapes(exploration);
    const std::vector<int64_t> moduli = std::exchange(shapes.moduli, {});
    const Proof proof = invariant_proof(product, exploration, limits, shapes, start);
    if (proof.verdict == ProofVerdict::proven) return proof;
    // Machines that make the same moves need no invariant, whatever the
    // product's interleaving of their moves needs.
    if (const auto pairs = same_moves(product)) {
        Certificate certificate;
        certificate.alphabet = alphabet;
        certificate.pairs = *pairs;
        Proof paired = checked(product, std::move(certificate));
        if (paired.verdict == ProofVerdict::proven) return paired;
    }
    // Incongruences cost Z3 the most, each being a disjunction: they are
    // among the candidates only when the invariant without them fails and
    // the machines do not make the same moves.
    if (!moduli.empty()) {
        shapes.moduli = moduli;
        Proof second = invariant_proof(product, exploration, limits, shapes, start);
        if (second.verdict == ProofVerdict::proven) return second;
    }
    return proof;
}

namespace {

std::string many(std::size_t n, const char* one, const char* more) {
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

}  // namespace

std::string checked_words(std::size_t obligations, bool paired) {
    return paired ? many(obligations, "move", "moves") + " compared"
                  : std::to_string(obligations) + " obligations checked by Z3";
}

std::string certificate_words(const Proof& proof) {
    return "certificate of " +
           (proof.paired ? many(proof.locations, "pair", "pairs") + " of states, "
                         : std::to_string(proof.locations) + " locations, ") +
           checked_words(proof.obligations, proof.paired);
}
