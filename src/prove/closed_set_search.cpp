#include "prove/closed_set_search.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <set>

#include "machine/stepping.h"
#include "prove/candidates.h"
#include "prove/closed_set.h"
#include "prove/solver.h"

namespace {

// What the search knows of a state: the points seen there, the constraints
// that all of them satisfied when it was first seen (then only dropped),
// and the constraints held now: the affine hull of the points and those
// left.
struct Candidate {
    std::vector<Point> points;
    std::vector<Constraint> templates;
    std::vector<Constraint> constraints;
    bool top = false;  // a point too large to keep was seen: no constraints at all
};

// The constraints again, after points were added (or top set).
void update(Candidate& c) {
    if (c.top) {
        c.constraints.clear();
        return;
    }
    c.constraints = affine_hull(c.points);
    std::erase_if(c.templates, [&](const Constraint& t) {
        for (const Point& p : c.points)
            if (!holds(t, p)) return true;
        return false;
    });
    for (const Constraint& t : c.templates) c.constraints.push_back(t);
}

// A candidate from its first points: the prover's inequalities and
// congruences, skipping the counters that `zeros` says are zero.
Candidate first_candidate(uint8_t zeros, std::vector<Point> points) {
    Candidate c;
    c.points = std::move(points);
    const std::vector<Constraint> hull = affine_hull(c.points);
    c.templates = inequality_candidates(c.points, hull, zeros, {});
    for (const Constraint& k : congruence_candidates(c.points, hull, zeros)) c.templates.push_back(k);
    update(c);
    return c;
}

using Candidates = std::map<int32_t, Candidate>;

bool over_c1_and_c2(const Constraint& c) { return c.coefficients[2] == 0 && c.coefficients[3] == 0; }

// The candidate's constraints on c1 and c2: the hull of points whose d1 and
// d2 are zero says so, in rows of their own.
void update_over_c1_and_c2(Candidate& c) {
    update(c);
    std::erase_if(c.constraints, [](const Constraint& k) { return !over_c1_and_c2(k); });
}

// Lower bounds on c1 and c2 alone, which the pair templates lack, besides
// them.
Candidate state_candidate(std::vector<Point> points) {
    Candidate c = first_candidate(0b1100, std::move(points));
    for (int i = 0; i < 2; ++i) {
        Constraint bound{{}, Relation::at_least, c.points[0][i], 0};
        bound.coefficients[i] = 1;
        for (const Point& p : c.points) bound.constant = std::min(bound.constant, p[i]);
        c.templates.push_back(bound);
    }
    update_over_c1_and_c2(c);
    return c;
}

// The points of each state that the run shows in its next moves, which
// read nothing; nothing when it halts or reads before, or a counter grows
// too large.
std::optional<std::map<int32_t, std::vector<Point>>> samples(const Machine& machine, Configuration at,
                                                             const ClosedSetLimits& limits) {
    std::map<int32_t, std::vector<Point>> points;
    for (std::size_t move = 0;; ++move) {
        if (at.c1 > largest_counter || at.c2 > largest_counter) return std::nullopt;
        std::vector<Point>& here = points[at.state];
        const Point p{static_cast<int64_t>(at.c1), static_cast<int64_t>(at.c2), 0, 0};
        if (here.size() < limits.points_per_state && std::find(here.begin(), here.end(), p) == here.end())
            here.push_back(p);
        if (move == limits.sample_moves) return points;
        const Transition* t = stepping::selected(machine, at);
        if (t == nullptr || t->symbol != 0) return std::nullopt;
        stepping::take(at, t);
    }
}

// Leaves out each constraint that the others imply, with any zero pattern.
std::vector<Constraint> tidy(ObligationSolver& solver, const Product& product, int32_t state,
                             std::vector<Constraint> constraints) {
    for (std::size_t i = constraints.size(); i-- > 0;) {
        std::vector<Constraint> others = constraints;
        others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
        bool implied = true;
        for (uint8_t zeros = 0; zeros < 4 && implied; ++zeros)
            implied = solver.implies(location_of(product, state, zeros), others, constraints[i]) == Answer::valid;
        if (implied) constraints = std::move(others);
    }
    return constraints;
}

}  // namespace

std::optional<std::string> find_closed_set(const Machine& machine, const Configuration& at,
                                           const ClosedSetLimits& limits) {
    const auto seen = samples(machine, at, limits);
    if (!seen) return std::nullopt;
    const Product product = product_at(machine, at);
    Candidates candidates;
    std::deque<int32_t> work;
    std::set<int32_t> queued;
    const auto queue = [&](int32_t state) {
        if (queued.insert(state).second) work.push_back(state);
    };
    for (const auto& [state, points] : *seen) {
        candidates.emplace(state, state_candidate(points));
        queue(state);
    }

    ObligationSolver& solver = closed_set_solver();
    const std::size_t questions_before = solver.questions();
    const auto start = std::chrono::steady_clock::now();
    const auto out_of_limits = [&] {
        return solver.questions() - questions_before >= limits.max_questions ||
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > limits.max_seconds;
    };
    while (!work.empty()) {
        const int32_t state = work.front();
        work.pop_front();
        queued.erase(state);
        for (uint8_t zeros = 0; zeros < 4; ++zeros) {
            const Location location = location_of(product, state, zeros);
            if (step_of(product, location).kind != StepKind::moves_reading_nothing) {
                // Weakening keeps every configuration: one that halts or
                // reads stays in the set.
                if (out_of_limits() || solver.empty({&location, &candidates.at(state).constraints}) != Answer::valid)
                    return std::nullopt;
                continue;
            }
            for (const Successor& s : successors(product, location)) {
                for (;;) {
                    if (out_of_limits()) return std::nullopt;
                    const auto found = candidates.find(s.to.state[0]);
                    const Side to{&s.to, found == candidates.end() ? nullptr : &found->second.constraints};
                    std::optional<Point> witness;
                    const Answer answer =
                        solver.consecution({&location, &candidates.at(state).constraints}, s.change, to, &witness);
                    if (answer == Answer::valid) break;
                    if (answer == Answer::unknown) return std::nullopt;
                    if (found == candidates.end()) {
                        if (candidates.size() >= limits.max_states) return std::nullopt;
                        Candidate c = witness ? state_candidate({*witness}) : Candidate{};
                        c.top = !witness;
                        update_over_c1_and_c2(c);
                        candidates.emplace(s.to.state[0], std::move(c));
                    } else if (witness) {
                        found->second.points.push_back(*witness);
                        update_over_c1_and_c2(found->second);
                    } else {
                        found->second.top = true;
                        update_over_c1_and_c2(found->second);
                    }
                    queue(s.to.state[0]);
                }
            }
        }
    }

    ClosedSet set;
    for (const auto& [state, candidate] : candidates)
        set.states.emplace(state, tidy(solver, product, state, candidate.constraints));
    // The set as written is what is checked.
    const std::string text = closed_set_text(machine, set);
    ClosedSet read;
    std::string error;
    if (!read_closed_set(text, machine, read, error) || !check_closed_set(machine, at, read).valid) return std::nullopt;
    return text;
}
