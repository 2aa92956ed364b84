// Linear constraints over the four counters of a product location, and
// their text: "c1 - 2*d2 = 0", "c1 - d1 >= -1", "c1 + d2 = 1 mod 2",
// "d1 != 0 mod 5".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prove/product.h"

enum class Relation : uint8_t { equal, at_least, congruent, incongruent };

// sum of coefficients[i] * x_i, related to `constant`: equal to it, at
// least it, equal to it modulo `modulus` or not (then 0 <= constant <
// modulus).
struct Constraint {
    Point coefficients{};
    Relation relation = Relation::equal;
    int64_t constant = 0;
    int64_t modulus = 0;  // congruent and incongruent only, at least 2
    auto operator<=>(const Constraint&) const = default;
};

// The counters' names as constraints write them.
constexpr const char* counter_names[counters] = {"c1", "c2", "d1", "d2"};

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view text);

bool holds(const Constraint& constraint, const Point& point);

std::string constraint_text(const Constraint& constraint);

// Reads a constraint as constraint_text writes it; nothing when malformed.
// Coefficients and constants are limited to 2^40 in size, so that no sum
// over small counters overflows.
std::optional<Constraint> parse_constraint(std::string_view text);
