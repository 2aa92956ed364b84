// The proof obligations of an invariant, decided by Z3 over the integers.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "prove/constraint.h"
#include "prove/product.h"

enum class Answer { valid, invalid, unknown };

// The counters at a location: zero where the location says so, at least one
// elsewhere, and satisfying the constraints.
struct Side {
    const Location* location;
    const std::vector<Constraint>* constraints;  // nullptr: no point at all (the location is claimed unreachable)
};

class ObligationSolver {
public:
    ObligationSolver();
    ~ObligationSolver();
    ObligationSolver(const ObligationSolver&) = delete;
    ObligationSolver& operator=(const ObligationSolver&) = delete;

    // Every point at `from` moves by `change` to a point at `to` that
    // satisfies its constraints (with none, no point reaches `to`). When not,
    // `witness` receives the point reached, if Z3 gives one that fits.
    Answer consecution(const Side& from, const std::array<int8_t, counters>& change, const Side& to,
                       std::optional<Point>* witness = nullptr);

    // No point satisfies the location's zeros and constraints.
    Answer empty(const Side& side);

    // The location's zeros and `constraints` imply `implied`.
    Answer implies(const Location& location, const std::vector<Constraint>& constraints, const Constraint& implied);

    // The counters all zero satisfy the constraints.
    Answer at_start(const std::vector<Constraint>& constraints);

    // How many questions were put to Z3.
    std::size_t questions() const;

    // No question runs past `deadline`: one asked then is given no answer
    // (unknown), and one asked before it has until then at most.
    void set_deadline(std::chrono::steady_clock::time_point deadline);
    bool past_deadline() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};
