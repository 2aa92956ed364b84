#include "prove/candidates.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <numeric>
#include <set>

namespace {

using Row = Point;

// Divides the row by the greatest common divisor of its entries.
void normalize_gcd(Row& row) {
    int64_t g = 0;
    for (const int64_t a : row) g = std::gcd(g, a);
    if (g > 1)
        for (int64_t& a : row) a /= g;
}

int64_t floor_mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Divided by the greatest common divisor of its entries, the first entry
// that is not zero made positive.
void normalize(Row& row) {
    normalize_gcd(row);
    for (const int64_t a : row) {
        if (a == 0) continue;
        if (a < 0)
            for (int64_t& b : row) b = -b;
        break;
    }
}

// Reduced row echelon form over the integers: each row's first non-zero
// entry is positive and the only non-zero one in its column; zero rows
// dropped. Returns the pivot columns.
std::vector<int> reduce(std::vector<Row>& rows) {
    std::vector<int> pivots;
    std::size_t r = 0;
    for (int col = 0; col < counters && r < rows.size(); ++col) {
        std::size_t p = r;
        while (p < rows.size() && rows[p][col] == 0) ++p;
        // No row is left with an entry in this column, so it gets no pivot and r stays; null_space
        // later treats such a column as free.
        if (p == rows.size()) continue;
        std::swap(rows[r], rows[p]);
        normalize(rows[r]);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == r || rows[i][col] == 0) continue;
            // Copies, because the loop below overwrites rows[i][col] when j reaches col.
            // Cross-multiplying clears the column without fractions: with pivot row (2,1) and row
            // (3,5), the row becomes (3*2-2*3, 5*2-1*3) = (0,7).
            const int64_t a = rows[r][col], b = rows[i][col];
            for (int j = 0; j < counters; ++j) rows[i][j] = rows[i][j] * a - rows[r][j] * b;
            normalize(rows[i]);
        }
        pivots.push_back(col);
        ++r;
    }
    rows.resize(r);
    return pivots;
}

// The vectors orthogonal to every row.
std::vector<Row> null_space(std::vector<Row> rows) {
    const std::vector<int> pivots = reduce(rows);
    // A multiple of every pivot, so that the divisions below are exact. For the single row
    // (2,3,0,0) and free column 1, v is (-3,2,0,0), normalized to (3,-2,0,0), and the product with
    // the row is 6-6 = 0.
    int64_t l = 1;
    for (std::size_t i = 0; i < rows.size(); ++i) l = std::lcm(l, rows[i][pivots[i]]);
    std::vector<Row> basis;
    for (int free = 0; free < counters; ++free) {
        if (std::find(pivots.begin(), pivots.end(), free) != pivots.end()) continue;
        Row v{};
        v[free] = l;
        for (std::size_t i = 0; i < rows.size(); ++i) v[pivots[i]] = -rows[i][free] * (l / rows[i][pivots[i]]);
        normalize(v);
        basis.push_back(v);
    }
    return basis;
}

int64_t value(const Row& a, const Point& p) {
    int64_t sum = 0;
    for (int i = 0; i < counters; ++i) sum += a[i] * p[i];
    return sum;
}

// Whether the form `a` is a combination of the hull's equalities.
bool constant_on(const Row& a, const std::vector<Constraint>& hull) {
    std::vector<Row> rows;
    for (const Constraint& c : hull) rows.push_back(c.coefficients);
    const std::size_t rank = reduce(rows).size();
    // The rank stays the same only if `a` depends on the hull's rows. With an empty hull the rank
    // is 0, so no non-zero form counts as constant.
    rows.push_back(a);
    return reduce(rows).size() == rank;
}

}  // namespace

std::vector<Constraint> affine_hull(const std::vector<Point>& points) {
    std::vector<Constraint> result;
    if (points.empty()) return result;
    std::vector<Row> differences;
    for (const Point& p : points) {
        Row d;
        for (int i = 0; i < counters; ++i) d[i] = p[i] - points[0][i];
        differences.push_back(d);
    }
    // A form orthogonal to all differences has one value on all points, so its value at points[0]
    // is the right-hand side. A single point leaves only a zero difference, and each counter is
    // then fixed to its own value.
    std::vector<Row> equalities = null_space(differences);
    reduce(equalities);
    for (const Row& a : equalities) result.push_back({a, Relation::equal, value(a, points[0]), 0});
    return result;
}

namespace {

using Xy = std::array<int64_t, 2>;

// Twice the signed area of the triangle o, a, b: positive when it turns left.
int64_t turn(const Xy& o, const Xy& a, const Xy& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The vertices of the convex hull of the points, counterclockwise, none
// between two others on an edge (Andrew's monotone chain); the two ends
// alone when the points are on a line.
std::vector<Xy> convex_hull(std::vector<Xy> points) {
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<Xy> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Whether the zero pattern implies form >= k: every coefficient is at
// least 0 and k at most the form's least value with the counters that are
// not zero at 1.
bool implied_by_zeros(const Row& form, int64_t k, uint8_t zeros) {
    int64_t least = 0;
    for (int i = 0; i < counters; ++i) {
        if (form[i] < 0) return false;
        if ((zeros >> i & 1) == 0) least += form[i];
    }
    return k <= least;
}

}  // namespace

std::vector<Row> edge_forms(const std::vector<Point>& points, uint8_t zeros) {
    std::vector<Row> forms;
    for (int i = 0; i < counters; ++i) {
        for (int j = i + 1; j < counters; ++j) {
            if ((zeros >> i & 1) || (zeros >> j & 1)) continue;
            std::vector<Xy> projected;
            projected.reserve(points.size());
            for (const Point& p : points) projected.push_back({p[i], p[j]});
            const std::vector<Xy> vertices = convex_hull(std::move(projected));
            if (vertices.size() < 3) continue;  // on a line: the hull's equality and bounds say it
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                // The points are on the left of each edge, going round.
                const Xy& from = vertices[v];
                const Xy& to = vertices[(v + 1) % vertices.size()];
                Row form{};
                form[i] = from[1] - to[1];
                form[j] = to[0] - from[0];
                normalize_gcd(form);
                if (std::max(std::abs(form[i]), std::abs(form[j])) <= max_edge_coefficient) forms.push_back(form);
            }
        }
    }
    return forms;
}

std::vector<Constraint> inequality_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                              uint8_t zeros, const std::vector<Row>& shared) {
    std::vector<Constraint> result;
    if (points.empty()) return result;
    const auto free = [&](int i) { return (zeros >> i & 1) == 0; };
    const auto add = [&](Row form) {
        normalize_gcd(form);
        for (int i = 0; i < counters; ++i)
            if (form[i] != 0 && !free(i)) return;
        if (constant_on(form, hull)) return;
        int64_t least = value(form, points[0]);
        for (const Point& p : points) least = std::min(least, value(form, p));
        const Constraint c{form, Relation::at_least, least, 0};
        if (implied_by_zeros(form, least, zeros) || std::find(result.begin(), result.end(), c) != result.end()) return;
        result.push_back(c);
    };
    static constexpr int64_t pairs[][2] = {{1, -1}, {-1, 1}, {1, -2}, {-1, 2}, {2, -1}, {-2, 1}, {1, 1}, {-1, -1}};
    for (int i = 0; i < counters; ++i) {
        for (int j = i + 1; j < counters; ++j) {
            for (const auto& [a, b] : pairs) {
                Row form{};
                form[i] = a;
                form[j] = b;
                add(form);
            }
        }
    }
    for (int i = 0; i < counters; ++i) {
        for (const int64_t sign : {1, -1}) {
            Row form{};
            form[i] = sign;
            add(form);
        }
    }
    for (const Row& form : edge_forms(points, zeros)) add(form);
    for (const Row& form : shared) add(form);
    return result;
}

std::vector<Row> shared_edge_forms(const std::vector<std::vector<Row>>& forms) {
    std::map<Row, std::size_t> count;
    for (const std::vector<Row>& at : forms) {
        std::set<Row> once(at.begin(), at.end());
        for (const Row& form : once) ++count[form];
    }
    std::vector<std::pair<std::size_t, Row>> ranked;
    for (const auto& [form, n] : count) ranked.push_back({n, form});
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Row> result;
    for (std::size_t i = 0; i < ranked.size() && i < max_shared_edge_forms; ++i) result.push_back(ranked[i].second);
    return result;
}

namespace {

// The forms x_i, then x_i + x_j and x_i - x_j, over the counters that are
// not zero, but those that are constant on the hull or differ from an earlier
// one, or from its negation, by a constant there: on the hull their
// congruences say what the earlier one's say.
std::vector<Row> residue_forms(const std::vector<Constraint>& hull, uint8_t zeros) {
    std::vector<Row> all;
    for (int i = 0; i < counters; ++i) {
        if (zeros >> i & 1) continue;
        Row single{};
        single[i] = 1;
        all.push_back(single);
    }
    for (int i = 0; i < counters; ++i) {
        for (int j = i + 1; j < counters; ++j) {
            if ((zeros >> i & 1) || (zeros >> j & 1)) continue;
            Row sum{}, difference{};
            sum[i] = sum[j] = difference[i] = 1;
            difference[j] = -1;
            all.push_back(sum);
            all.push_back(difference);
        }
    }
    std::vector<Row> forms;
    for (const Row& form : all) {
        if (constant_on(form, hull)) continue;
        const bool same = std::any_of(forms.begin(), forms.end(), [&](const Row& earlier) {
            Row difference, sum;
            for (int i = 0; i < counters; ++i) {
                difference[i] = form[i] - earlier[i];
                sum[i] = form[i] + earlier[i];
            }
            return constant_on(difference, hull) || constant_on(sum, hull);
        });
        if (!same) forms.push_back(form);
    }
    return forms;
}

}  // namespace

std::vector<Constraint> congruence_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                              uint8_t zeros) {
    std::vector<Constraint> result;
    if (points.empty()) return result;
    for (const Row& form : residue_forms(hull, zeros)) {
        const int64_t first = value(form, points[0]);
        int64_t modulus = 0;
        for (const Point& p : points) modulus = std::gcd(modulus, value(form, p) - first);
        if (modulus >= 2) result.push_back({form, Relation::congruent, floor_mod(first, modulus), modulus});
    }
    return result;
}

std::vector<Constraint> incongruence_candidates(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                                uint8_t zeros, const std::vector<int64_t>& moduli) {
    std::vector<Constraint> result;
    if (points.empty()) return result;
    for (const Row& form : residue_forms(hull, zeros)) {
        int64_t low = value(form, points[0]), high = low;
        for (const Point& p : points) {
            low = std::min(low, value(form, p));
            high = std::max(high, value(form, p));
        }
        int64_t step = 0;
        for (const Point& p : points) step = std::gcd(step, value(form, p) - low);
        if (step == 0) continue;
        // The remainders that no point has, for each modulus: those that a
        // smaller modulus dividing it excludes already are left out.
        std::vector<std::pair<int64_t, std::vector<bool>>> excluded;
        for (const int64_t m : moduli) {
            // The remainders of the values' own congruence modulo `step`.
            const int64_t common = std::gcd(step, m), remainders = m / common;
            if (remainders < 3 || (high - low) / step + 1 < remainders - 1) continue;
            std::vector<bool> missing(static_cast<std::size_t>(m));
            for (int64_t r = floor_mod(low, common); r < m; r += common) missing[static_cast<std::size_t>(r)] = true;
            for (const Point& p : points) missing[static_cast<std::size_t>(floor_mod(value(form, p), m))] = false;
            for (int64_t r = 0; r < m; ++r) {
                if (!missing[static_cast<std::size_t>(r)]) continue;
                const bool implied = std::any_of(excluded.begin(), excluded.end(), [&](const auto& e) {
                    return m % e.first == 0 && e.second[static_cast<std::size_t>(r % e.first)];
                });
                if (implied) continue;
                if (result.size() == max_incongruences) return result;
                result.push_back({form, Relation::incongruent, r, m});
            }
            excluded.emplace_back(m, std::move(missing));
        }
    }
    return result;
}

std::vector<int64_t> incongruence_moduli(const std::vector<std::vector<Constraint>>& congruences) {
    std::vector<int64_t> moduli;
    for (const std::vector<Constraint>& at : congruences)
        for (const Constraint& c : at)
            if (c.modulus >= 3 && c.modulus <= max_incongruence_modulus) moduli.push_back(c.modulus);
    std::sort(moduli.begin(), moduli.end());
    moduli.erase(std::unique(moduli.begin(), moduli.end()), moduli.end());
    return moduli;
}

bool weaken_congruence(Constraint& congruence, const Point& point) {
    congruence.modulus = std::gcd(congruence.modulus, value(congruence.coefficients, point) - congruence.constant);
    congruence.constant %= congruence.modulus;
    return congruence.modulus >= 2;
}
