// Candidate constraints at a location, from the counters seen there.
#pragma once

#include <vector>

#include "prove/constraint.h"

// The affine equalities that every point satisfies, as few as span them
// all (their affine hull), in echelon form; none for no points.
std::vector<Constraint> affine_hull(const std::vector<Point>& points);

// The inequalities a*x_i + b*x_j >= k (a, b from a small set of pairs, k
// the least value among the points) and the congruences x_i, x_i + x_j,
// x_i - x_j = r (mod 2 and 3) that every point satisfies, skipping those
// whose form is constant on the affine hull (the equalities imply them) and
// those over a counter that `zeros` says is zero.
std::vector<Constraint> template_constraints(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                             uint8_t zeros);

// What a search for an invariant knows of a location (or a state): the
// points seen there, the template constraints that all of them satisfy
// (fixed when it is first seen, then only dropped), and the constraints
// held now: the affine hull of the points and the templates left.
struct Candidate {
    std::vector<Point> points;
    std::vector<Constraint> templates;
    std::vector<Constraint> constraints;
    bool top = false;  // a point too large to keep was seen: no constraints at all
};

// The constraints again, after points were added (or top set).
void update(Candidate& candidate);

// A candidate from its first points, its templates skipping the counters
// that `zeros` says are zero.
Candidate first_candidate(uint8_t zeros, std::vector<Point> points);
