#include "prove/candidates.h"

#include <algorithm>
#include <numeric>

namespace {

using Row = Point;

void normalize(Row& row) {
    int64_t g = 0;
    for (const int64_t a : row) g = std::gcd(g, a);
    if (g > 1)
        for (int64_t& a : row) a /= g;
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
        if (p == rows.size()) continue;
        std::swap(rows[r], rows[p]);
        normalize(rows[r]);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == r || rows[i][col] == 0) continue;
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
    std::vector<Row> equalities = null_space(differences);
    reduce(equalities);
    for (const Row& a : equalities) result.push_back({a, Relation::equal, value(a, points[0]), 0});
    return result;
}

std::vector<Constraint> template_constraints(const std::vector<Point>& points, const std::vector<Constraint>& hull,
                                             uint8_t zeros) {
    std::vector<Constraint> result;
    if (points.empty()) return result;
    const auto free = [&](int i) { return (zeros >> i & 1) == 0; };
    static constexpr int64_t pairs[][2] = {{1, -1}, {-1, 1}, {1, -2}, {-1, 2}, {2, -1}, {-2, 1}, {1, 1}, {-1, -1}};
    for (int i = 0; i < counters; ++i) {
        for (int j = i + 1; j < counters; ++j) {
            if (!free(i) || !free(j)) continue;
            for (const auto& [a, b] : pairs) {
                Row form{};
                form[i] = a;
                form[j] = b;
                if (constant_on(form, hull)) continue;
                int64_t least = value(form, points[0]);
                for (const Point& p : points) least = std::min(least, value(form, p));
                result.push_back({form, Relation::at_least, least, 0});
            }
        }
    }
    for (const int64_t modulus : {2, 3}) {
        std::vector<Row> forms;
        for (int i = 0; i < counters; ++i) {
            if (!free(i)) continue;
            Row single{};
            single[i] = 1;
            forms.push_back(single);
            for (int j = i + 1; j < counters; ++j) {
                if (!free(j)) continue;
                Row sum{}, difference{};
                sum[i] = sum[j] = difference[i] = 1;
                difference[j] = -1;
                forms.push_back(sum);
                forms.push_back(difference);
            }
        }
        for (const Row& form : forms) {
            if (constant_on(form, hull)) continue;
            const Constraint c{form, Relation::congruent, ((value(form, points[0]) % modulus) + modulus) % modulus,
                               modulus};
            bool all = true;
            for (const Point& p : points) all &= holds(c, p);
            if (all) result.push_back(c);
        }
    }
    return result;
}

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

Candidate first_candidate(uint8_t zeros, std::vector<Point> points) {
    Candidate c;
    c.points = std::move(points);
    c.templates = template_constraints(c.points, affine_hull(c.points), zeros);
    update(c);
    return c;
}
