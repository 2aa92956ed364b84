// The candidate constraints made from the counters seen at a location:
// each holds at every point, the strongest of its kind is there, and the
// ones that say nothing new are left out.
#include "prove/candidates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint8_t c1_c2_zero = 0b0011;  // c1 = c2 = 0, d1 and d2 free
constexpr uint8_t all_but_d1_zero = 0b1011;

// Points with c1 = c2 = 0 and d1, d2 as given.
std::vector<Point> description_points(const std::vector<std::pair<int64_t, int64_t>>& d) {
    std::vector<Point> points;
    for (const auto& [d1, d2] : d) points.push_back({0, 0, d1, d2});
    return points;
}

std::vector<Point> d1_points(const std::vector<int64_t>& values) {
    std::vector<Point> points;
    for (const int64_t v : values) points.push_back({0, 0, v, 0});
    return points;
}

std::vector<std::string> texts(const std::vector<Constraint>& constraints) {
    std::vector<std::string> result;
    for (const Constraint& c : constraints) result.push_back(constraint_text(c));
    return result;
}

bool has(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
}

void expect_all_hold(const std::vector<Constraint>& constraints, const std::vector<Point>& points) {
    for (const Constraint& c : constraints)
        for (const Point& p : points) EXPECT_TRUE(holds(c, p)) << constraint_text(c);
}

// Where the reference has halted on a^n b^m with m > 3n: d2 >= 3*d1 + 1,
// and the exploration's strings of up to 14 symbols. The hull's edges give
// the coefficient 3 and the bounds d1 >= 1 (left out, the zero pattern says
// it), d1 <= 3; the strongest bound on d2 is on its own line.
TEST(Candidates, InequalitiesFromTheHullAndBounds) {
    std::vector<std::pair<int64_t, int64_t>> seen;
    for (int64_t n = 1; n <= 3; ++n)
        for (int64_t m = 3 * n + 1; n + m <= 14; ++m) seen.push_back({n, m});
    const std::vector<Point> points = description_points(seen);
    const std::vector<Constraint> hull = affine_hull(points);
    EXPECT_EQ(texts(hull), (std::vector<std::string>{"c1 = 0", "c2 = 0"}));
    const std::vector<Constraint> candidates = inequality_candidates(points, hull, c1_c2_zero, {});
    expect_all_hold(candidates, points);
    const std::vector<std::string> all = texts(candidates);
    for (const char* expected : {"-3*d1 + d2 >= 1", "-d1 - d2 >= -14", "-d1 >= -3", "d2 >= 4", "-d2 >= -13",
                                 "-d1 + d2 >= 3", "-2*d1 + d2 >= 2"})
        EXPECT_TRUE(has(all, expected)) << expected;
    for (const char* left_out : {"d1 >= 1", "c1 >= 0", "-c1 >= 0"}) EXPECT_FALSE(has(all, left_out)) << left_out;
    // Each once.
    std::vector<std::string> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// The hull's edges with coefficients past max_edge_coefficient are left
// out, those at it are kept; points on a line give bounds alone, the line
// being an equality of the hull.
TEST(Candidates, HullEdgesOnTheEdges) {
    const struct {
        std::vector<std::pair<int64_t, int64_t>> d;
        const char* kept;     // or nullptr
        const char* refused;  // or nullptr
    } cases[] = {
        {{{1, 1}, {2, 1 + max_edge_coefficient}, {1, 40}}, "-16*d1 + d2 >= -15", nullptr},
        {{{1, 1}, {2, 2 + max_edge_coefficient}, {1, 40}}, nullptr, "-17*d1 + d2 >= -16"},
    };
    for (const auto& c : cases) {
        const std::vector<Point> points = description_points(c.d);
        const std::vector<Constraint> hull = affine_hull(points);
        const std::vector<Constraint> candidates = inequality_candidates(points, hull, c1_c2_zero, {});
        expect_all_hold(candidates, points);
        const std::vector<std::string> all = texts(candidates);
        if (c.kept != nullptr) {
            EXPECT_TRUE(has(all, c.kept)) << c.kept;
        }
        if (c.refused != nullptr) {
            EXPECT_FALSE(has(all, c.refused)) << c.refused;
        }
    }
    // On the line d2 = 2*d1, bounds on each counter (d1 >= 1 is the zero
    // pattern's) and nothing the line implies.
    const std::vector<Point> line = description_points({{1, 2}, {2, 4}, {3, 6}});
    const std::vector<std::string> on_line = texts(inequality_candidates(line, affine_hull(line), c1_c2_zero, {}));
    for (const char* kept : {"-d1 >= -3", "d2 >= 2", "-d2 >= -6"}) EXPECT_TRUE(has(on_line, kept)) << kept;
    for (const char* left_out : {"d1 >= 1", "-2*d1 + d2 >= 0", "2*d1 - d2 >= 0"})
        EXPECT_FALSE(has(on_line, left_out)) << left_out;
}

// The edges of other locations: those found at the most locations first,
// each once, at most max_shared_edge_forms; tried at a location with its
// own least value, where their counters are not zero.
TEST(Candidates, SharedEdgeForms) {
    const Point three{0, 0, 3, -1}, four{0, 0, 4, -1}, c1{1, 0, 0, 0};
    EXPECT_EQ(shared_edge_forms({{four, three}, {three, three}, {three, c1}, {four}}),
              (std::vector<Point>{three, four, c1}));
    std::vector<std::vector<Point>> many;
    for (int64_t a = 1; a <= static_cast<int64_t>(max_shared_edge_forms) + 5; ++a) many.push_back({{0, 0, a, -1}});
    EXPECT_EQ(shared_edge_forms(many).size(), max_shared_edge_forms);
    // At a location where the strings explored end before the edge shows:
    // d1 <= 3, d2 <= 4*d1 + 3.
    const std::vector<Point> points = description_points({{1, 1}, {1, 7}, {2, 10}, {3, 9}});
    const std::vector<Constraint> hull = affine_hull(points);
    const std::vector<std::string> without = texts(inequality_candidates(points, hull, c1_c2_zero, {}));
    EXPECT_FALSE(has(without, "4*d1 - d2 >= -3"));
    const std::vector<Constraint> with = inequality_candidates(points, hull, c1_c2_zero, {four, c1});
    expect_all_hold(with, points);
    EXPECT_TRUE(has(texts(with), "4*d1 - d2 >= -3"));
    EXPECT_FALSE(has(texts(with), "c1 >= 0"));
}

// A bound on a single counter where the templates over two say nothing.
TEST(Candidates, BoundsOnOneCounter) {
    const std::vector<Point> points = d1_points({6, 7, 8, 9, 10, 11, 12, 13, 14});
    EXPECT_EQ(texts(inequality_candidates(points, affine_hull(points), all_but_d1_zero, {})),
              (std::vector<std::string>{"d1 >= 6", "-d1 >= -14"}));
    const std::vector<Point> small = d1_points({1, 2, 3, 4, 5});
    EXPECT_EQ(texts(inequality_candidates(small, affine_hull(small), all_but_d1_zero, {})),
              (std::vector<std::string>{"-d1 >= -5"}));
}

// The congruence of each form has the largest modulus the points allow,
// whatever it is; a constant form is the hull's, and a form that differs
// from another by a constant on the hull says nothing more.
TEST(Candidates, CongruencesOfAnyModulus) {
    const struct {
        std::vector<int64_t> d1;
        std::vector<std::string> congruences;
    } cases[] = {
        {{1, 6, 11}, {"d1 = 1 mod 5"}},
        {{3, 10}, {"d1 = 3 mod 7"}},
        {{16, 32, 48, 64}, {"d1 = 0 mod 16"}},
        {{2, 18, 12}, {"d1 = 0 mod 2"}},
        {{1, 2}, {}},
        {{4}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<Point> points = d1_points(c.d1);
        const std::vector<Constraint> candidates = congruence_candidates(points, affine_hull(points), all_but_d1_zero);
        expect_all_hold(candidates, points);
        EXPECT_EQ(texts(candidates), c.congruences) << c.d1.front();
    }
    // c1 = 1 throughout: c1 + d1 and c1 - d1 are d1 moved.
    const std::vector<Point> points{{1, 0, 2, 0}, {1, 0, 7, 0}, {1, 0, 12, 0}};
    EXPECT_EQ(texts(congruence_candidates(points, affine_hull(points), 0b1010)),
              (std::vector<std::string>{"d1 = 2 mod 5"}));
    // Both free: each form its own.
    const std::vector<Point> both{{0, 0, 1, 2}, {0, 0, 4, 2}, {0, 0, 1, 8}};
    EXPECT_EQ(texts(congruence_candidates(both, affine_hull(both), c1_c2_zero)),
              (std::vector<std::string>{"d1 = 1 mod 3", "d2 = 2 mod 6", "d1 + d2 = 0 mod 3", "d1 - d2 = 2 mod 3"}));
}

// A point weakens a congruence to the common divisor of its modulus and the
// point's difference, until nothing is left.
TEST(Candidates, CongruencesWeakened) {
    Constraint c{{0, 0, 1, 0}, Relation::congruent, 3, 16};
    EXPECT_TRUE(weaken_congruence(c, {0, 0, 19, 0}));
    EXPECT_EQ(constraint_text(c), "d1 = 3 mod 16");
    EXPECT_TRUE(weaken_congruence(c, {0, 0, 11, 0}));
    EXPECT_EQ(constraint_text(c), "d1 = 3 mod 8");
    EXPECT_TRUE(weaken_congruence(c, {0, 0, 1, 0}));
    EXPECT_EQ(constraint_text(c), "d1 = 1 mod 2");
    EXPECT_FALSE(weaken_congruence(c, {0, 0, 2, 0}));
    Constraint sum{{0, 0, 1, 1}, Relation::congruent, 4, 12};
    EXPECT_TRUE(weaken_congruence(sum, {0, 0, 2, 0}));
    EXPECT_EQ(constraint_text(sum), "d1 + d2 = 0 mod 2");
}

// The moduli of incongruences: those of congruences from 3 to 32, each
// once, in order.
TEST(Candidates, IncongruenceModuli) {
    const auto congruence = [](int64_t modulus) { return Constraint{{1, 0, 0, 0}, Relation::congruent, 0, modulus}; };
    EXPECT_EQ(incongruence_moduli({{congruence(16), congruence(2)},
                                   {congruence(5), congruence(33)},
                                   {},
                                   {congruence(16), congruence(3), congruence(32)}}),
              (std::vector<int64_t>{3, 5, 16, 32}));
}

// The remainders that no point has, excluded where a congruence elsewhere
// shows the modulus: n a's with n not a multiple of 5 (n <= 14), and the
// same after taking 4 from the count, a window of values that ends
// before the missing remainder shows twice.
TEST(Candidates, IncongruencesOfTheModuliSeen) {
    const auto without = [](int64_t low, int64_t high, int64_t modulus, int64_t remainder) {
        std::vector<int64_t> values;
        for (int64_t v = low; v <= high; ++v)
            if (v % modulus != remainder) values.push_back(v);
        return d1_points(values);
    };
    const struct {
        std::vector<Point> points;
        std::vector<int64_t> moduli;
        std::vector<std::string> incongruences;
    } cases[] = {
        {without(1, 14, 5, 0), {5}, {"d1 != 0 mod 5"}},
        {without(2, 10, 5, 1), {5}, {"d1 != 1 mod 5"}},
        {without(2, 7, 7, 1), {7}, {"d1 != 1 mod 7"}},
        // No congruence showed the modulus.
        {without(1, 14, 5, 0), {}, {}},
        {without(1, 14, 5, 0), {7}, {}},
        // A divisor says it already; a multiple says more.
        {without(1, 14, 5, 0), {5, 10}, {"d1 != 0 mod 5"}},
        {without(1, 24, 10, 0), {5, 10}, {"d1 != 0 mod 10"}},
        // Too few values: two remainders missing of five.
        {d1_points({1, 2, 3}), {5}, {}},
        {d1_points({1, 2, 3, 4}), {5}, {"d1 != 0 mod 5"}},
        // The values' own congruence (d1 even) implies the odd remainders.
        {d1_points({2, 4, 6, 8, 12, 14, 16, 18, 22}), {10}, {"d1 != 0 mod 10"}},
        // Modulo 2 a congruence says it.
        {d1_points({1, 3, 5}), {2}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<Constraint> candidates =
            incongruence_candidates(c.points, affine_hull(c.points), all_but_d1_zero, c.moduli);
        expect_all_hold(candidates, c.points);
        EXPECT_EQ(texts(candidates), c.incongruences) << c.points.size() << " points";
    }
    // At most max_incongruences.
    const std::vector<Point> points = d1_points({1, 2, 40});
    std::vector<int64_t> moduli;
    for (int64_t m = 3; m <= 32; ++m) moduli.push_back(m);
    EXPECT_EQ(incongruence_candidates(points, affine_hull(points), all_but_d1_zero, moduli).size(), max_incongruences);
}

// The text of an incongruence reads back as written; it needs its modulus,
// at least 2, and a remainder below it.
TEST(Candidates, IncongruenceText) {
    for (const char* text : {"d1 != 0 mod 5", "c1 - d2 != 31 mod 32", "-c1 + 3*d1 != 1 mod 2"}) {
        const auto constraint = parse_constraint(text);
        ASSERT_TRUE(constraint) << text;
        EXPECT_EQ(constraint->relation, Relation::incongruent) << text;
        EXPECT_EQ(constraint_text(*constraint), text);
    }
    for (const char* text : {"d1 != 0", "d1 != 5 mod 5", "d1 != -1 mod 5", "d1 != 0 mod 1", "d1 != 0 mod 5 mod 5",
                             "d1 >= 0 mod 5", "d1 != 0 mod"})
        EXPECT_FALSE(parse_constraint(text)) << text;
    const auto five = parse_constraint("d1 != 2 mod 5");
    ASSERT_TRUE(five);
    for (const int64_t d1 : {0, 1, 3, 4, 5, 8, 11}) EXPECT_TRUE(holds(*five, {0, 0, d1, 0})) << d1;
    for (const int64_t d1 : {2, 7, 12, 102}) EXPECT_FALSE(holds(*five, {0, 0, d1, 0})) << d1;
}

}  // namespace
