// Candidate constraints at a location, from the counters seen there.
#pragma once

#include <cstddef>
#include <vector>

#include "prove/constraint.h"

// The affine equalities that every point satisfies, as few as span them
// all (their affine hull), in echelon form; none for no points.
std::vector<Constraint> affine_hull(const std::vector<Point>& points);

// The largest coefficient of an edge of a convex hull that becomes a
// candidate: the edges of a few points seen far apart are left out.
constexpr int64_t max_edge_coefficient = 16;

// The forms a*x_i + b*x_j of the edges of the convex hull of the points
// projected on (x_i, x_j), for each pair of counters that `zeros` does not
// say are zero, with |a| and |b| at most max_edge_coefficient: each form is
// at least its value at the edge's ends at every point.
std::vector<Point> edge_forms(const std::vector<Point>& points, uint8_t zeros);

// The most forms of edges shared among all locations.
constexpr std::size_t max_shared_edge_forms = 32;

// The forms of edges to try at every location, from those of each location
// (edge_forms): those found at the most locations first, at most
// max_shared_edge_forms. An edge of the points seen at one location may be
// the shape of the invariant at another, where the strings explored end
// before they show it.
std::vector<Point> shared_edge_forms(const std::vector<std::vector<Point>>& forms);

// The inequalities that every point satisfies, each form once, k the least
// value among the points:
// - a*x_i + b*x_j >= k, (a, b) from a small set of pairs;
// - the bounds x_i >= k and -x_i >= -k (the least and the greatest x_i);
// - the edges of the points' convex hull (edge_forms), and the `shared`
//   forms.
// Left out: those over a counter that `zeros` says is zero, those whose form
// is constant on the affine hull (the equalities imply them), and those that
// the zero pattern implies (c1 + d1 >= 2 where neither is zero).
std::vector<Constraint> inequality_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                              uint8_t zeros, const std::vector<Point>& shared);

// The forms of congruences are x_i, x_i + x_j and x_i - x_j over counters
// that `zeros` does not say are zero, but none constant on the affine hull
// and none that differs there from another by a constant.

// For each form f, the congruence f = r (mod m) that every point satisfies
// with the largest m: the greatest common divisor of the differences of f
// between the points, when at least 2.
std::vector<Constraint> congruence_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                              uint8_t zeros);

// The largest modulus of an incongruence, and the most of them at a
// location.
constexpr int64_t max_incongruence_modulus = 32;
constexpr std::size_t max_incongruences = 8;

// The moduli of incongruences: those of the congruences found, from 3 to
// max_incongruence_modulus, in increasing order. A remainder that no point
// has is a sign of a modulus only where a congruence shows the modulus.
std::vector<int64_t> incongruence_moduli(const std::vector<std::vector<Constraint>>& congruences);

// For each form f, each modulus m of `moduli` and each remainder r that no
// point's f has modulo m, the incongruence f != r (mod m), but those that
// the values' own congruence (modulo the greatest common divisor of their
// differences) implies, or a smaller modulus of `moduli` dividing m. Only
// where that congruence leaves at least three remainders modulo m (with
// two, a missing one is a congruence), and the values' range holds at
// least as many numbers of that congruence as the remainders it leaves,
// less one: the values had the chance to show every remainder. At most
// max_incongruences.
std::vector<Constraint> incongruence_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                                uint8_t zeros, const std::vector<int64_t>& moduli);

// Weakens a congruence so that `point` satisfies it too, its modulus
// becoming a divisor of what it was; false when no modulus of at least 2 is
// left.
bool weaken_congruence(Constraint& congruence, const Point& point);
