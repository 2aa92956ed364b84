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
