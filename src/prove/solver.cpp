/*
 * Decides each obligation by asking Z3 for a counterexample: the premises joined with the negated
 * claim, so that no model means valid. The public questions differ in the formula they build over
 * the counters before a step and, for consecution, after it; refute then counts the question, sets
 * its time and runs it. They share one context and one solver, and each question is pushed and
 * popped, so that none sees what another asserted.
 */
#include "prove/solver.h"

#include <z3++.h>

#include <algorithm>
#include <optional>

#include "common/stop.h"

namespace {

// The longest that Z3 may take over one question.
constexpr std::chrono::milliseconds question_time{5000};

}  // namespace

struct ObligationSolver::State {
    z3::context context;
    // Declared after the context and so destroyed before it, like the vectors below: all of them
    // refer to it.
    z3::solver solver{context, "QF_LIA"};
    z3::expr_vector before{context}, after{context};
    std::size_t questions = 0;
    std::optional<std::chrono::steady_clock::time_point> deadline;

    State() {
        for (int i = 0; i < counters; ++i) {
            before.push_back(context.int_const((std::string(counter_names[i]) + "_before").c_str()));
            after.push_back(context.int_const((std::string(counter_names[i]) + "_after").c_str()));
        }
        set_timeout(question_time);
    }

    void set_timeout(std::chrono::milliseconds time) {
        z3::params p(context);
        p.set("timeout", static_cast<unsigned>(time.count()));
        solver.set(p);
    }

    // Coefficients, constant and modulus go in as numerals, which keeps the formula linear. For a
    // congruence with coefficient 1, constant 1 and modulus 3, a counter at 7 gives mod(6, 3) = 0
    // and holds; at 0 it gives mod(-1, 3) = 2 and does not.
    z3::expr formula(const Constraint& c, const z3::expr_vector& x) {
        z3::expr sum = context.int_val(0);
        for (int i = 0; i < counters; ++i)
            if (c.coefficients[i] != 0) sum = sum + context.int_val(c.coefficients[i]) * x[i];
        const z3::expr k = context.int_val(c.constant);
        switch (c.relation) {
            case Relation::equal: return sum == k;
            case Relation::at_least: return sum >= k;
            case Relation::congruent: return z3::mod(sum - k, context.int_val(c.modulus)) == 0;
            case Relation::incongruent: return z3::mod(sum - k, context.int_val(c.modulus)) != 0;
        }
        return context.bool_val(false);
    }

    // One conjunction of all the constraints, rather than one nested pair
    // for each, which costs Z3 time that grows with the square of their
    // number.
    z3::expr conjunction(const std::vector<Constraint>& constraints, const z3::expr_vector& x) {
        // An empty list gives true, so a location without constraints allows every point of its
        // zero pattern, unlike a null list in `at`.
        z3::expr_vector all(context);
        for (const Constraint& c : constraints) all.push_back(formula(c, x));
        return z3::mk_and(all);
    }

    // The zero pattern of the location and the constraints; false for none.
    z3::expr at(const Side& side, const z3::expr_vector& x) {
        if (side.constraints == nullptr) return context.bool_val(false);
        z3::expr all = conjunction(*side.constraints, x);
        for (int i = 0; i < counters; ++i) all = all && (is_zero(*side.location, i) ? x[i] == 0 : x[i] >= 1);
        return all;
    }

    // Whether `f` has a model: invalid when it has, valid when not.
    Answer refute(const z3::expr& f, z3::model* model) {
        check_stop();
        // Counted before the deadline is looked at, so a question refused for lateness counts too.
        ++questions;
        if (deadline) {
            // Rounded up, so that a remaining 0.4 ms still gives Z3 1 ms. With 1200 ms left the
            // question gets 1200, with 8000 the usual 5000.
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Answer::unknown;
            set_timeout(std::min(left, question_time));
        }
        solver.push();
        solver.add(f);
        const z3::check_result r = solver.check();
        // The model is taken before the pop, which discards it.
        if (r == z3::sat && model != nullptr) *model = solver.get_model();
        solver.pop();
        return r == z3::unsat ? Answer::valid : r == z3::sat ? Answer::invalid : Answer::unknown;
    }
};

ObligationSolver::ObligationSolver() : state_(std::make_unique<State>()) {}
ObligationSolver::~ObligationSolver() = default;

std::size_t ObligationSolver::questions() const { return state_->questions; }

void ObligationSolver::set_deadline(std::chrono::steady_clock::time_point deadline) { state_->deadline = deadline; }

bool ObligationSolver::past_deadline() const {
    return state_->deadline && std::chrono::steady_clock::now() >= *state_->deadline;
}

// The zero pattern of `to` is a premise, not part of the claim: a step that lands on another
// pattern is no counterexample here. From a counter of at least 1, a change of -1 to a location
// where it is zero leaves just the step from 1 to 0 to be judged.
Answer ObligationSolver::consecution(const Side& from, const std::array<int8_t, counters>& change, const Side& to,
                                     std::optional<Point>* witness) {
    State& s = *state_;
    z3::expr premise = s.at(from, s.before);
    for (int i = 0; i < counters; ++i) premise = premise && s.after[i] == s.before[i] + s.context.int_val(change[i]);
    z3::expr zeros_after = s.context.bool_val(true);
    for (int i = 0; i < counters; ++i)
        zeros_after = zeros_after && (is_zero(*to.location, i) ? s.after[i] == 0 : s.after[i] >= 1);
    const z3::expr claim =
        to.constraints == nullptr ? s.context.bool_val(false) : s.conjunction(*to.constraints, s.after);
    z3::model model(s.context);
    const Answer answer = s.refute(premise && zeros_after && !claim, &model);
    if (answer == Answer::invalid && witness != nullptr) {
        Point p;
        bool fits = true;
        for (int i = 0; i < counters; ++i) {
            int64_t v = 0;
            // Evaluated with completion, so a counter that the model leaves open gets a value too.
            // One value above 2^24 drops the whole point: the answer stays invalid, with an empty
            // witness.
            fits &= model.eval(s.after[i], true).is_numeral_i64(v) && v >= 0 && v <= (int64_t{1} << 24);
            p[i] = v;
        }
        *witness = fits ? std::optional<Point>(p) : std::nullopt;
    }
    return answer;
}

Answer ObligationSolver::empty(const Side& side) { return state_->refute(state_->at(side, state_->before), nullptr); }

Answer ObligationSolver::at_start(const std::vector<Constraint>& constraints) {
    State& s = *state_;
    z3::expr zero = s.context.bool_val(true);
    for (int i = 0; i < counters; ++i) zero = zero && s.before[i] == 0;
    return s.refute(zero && !s.conjunction(constraints, s.before), nullptr);
}

// Premises that no point satisfies imply anything, so the answer is then valid.
Answer ObligationSolver::implies(const Location& location, const std::vector<Constraint>& constraints,
                                 const Constraint& implied) {
    State& s = *state_;
    return s.refute(s.at({&location, &constraints}, s.before) && !s.formula(implied, s.before), nullptr);
}
