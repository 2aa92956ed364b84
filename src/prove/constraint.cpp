/*
 * Evaluates linear constraints at a point and turns them into one line of text and back. Reading
 * splits the line into words, takes signed terms until a word that is no sign, then a relation, a
 * constant and, where one applies, a modulus. The reader is strict: it refuses a repeated counter
 * or a coefficient written as 1, which the writer never produces. Nothing here keeps state between
 * calls.
 */
#include "prove/constraint.h"

#include <charconv>
#include <vector>

namespace {

// Bounds every number read: coefficients, constants and moduli.
constexpr int64_t largest = int64_t{1} << 40;

// The % operator truncates toward zero, so -3 % 5 is -3, which becomes 2 here. The modulus must be
// positive.
int64_t floor_mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// A whole decimal number, optionally negative, within the limit.
std::optional<int64_t> number(std::string_view word) {
    int64_t value = 0;
    const char* end = word.data() + word.size();
    // Parsing stops at the first character that is not part of the number, so comparing ptr with
    // end refuses "12x". A leading plus sign is refused too, and overflow shows in ec.
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (word.empty() || ec != std::errc() || ptr != end || value > largest || value < -largest) return std::nullopt;
    return value;
}

int counter_index(std::string_view word) {
    for (int i = 0; i < counters; ++i)
        if (word == counter_names[i]) return i;
    return -1;
}

}  // namespace

// The views point into the text, which must outlive them. Repeated spaces give no empty words; a
// tab does not separate words.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // For the last word find returns npos, which min lowers to the end of the text.
        const std::size_t j = std::min(text.find(' ', i), text.size());
        result.push_back(text.substr(i, j - i));
        i = j;
    }
    return result;
}

bool holds(const Constraint& constraint, const Point& point) {
    int64_t sum = 0;
    for (int i = 0; i < counters; ++i) sum += constraint.coefficients[i] * point[i];
    switch (constraint.relation) {
        case Relation::equal: return sum == constraint.constant;
        case Relation::at_least: return sum >= constraint.constant;
        case Relation::congruent: return floor_mod(sum - constraint.constant, constraint.modulus) == 0;
        case Relation::incongruent: return floor_mod(sum - constraint.constant, constraint.modulus) != 0;
    }
    return false;
}

std::string constraint_text(const Constraint& constraint) {
    std::string text;
    for (int i = 0; i < counters; ++i) {
        int64_t a = constraint.coefficients[i];
        if (a == 0) continue;
        if (text.empty()) {
            if (a < 0) text += "-";
        } else {
            text += a < 0 ? " - " : " + ";
        }
        // The sign is already written, so only the size follows; a size of 1 is left out.
        if (a < 0) a = -a;
        if (a != 1) text += std::to_string(a) + "*";
        text += counter_names[i];
    }
    if (text.empty()) text.push_back('0');
    switch (constraint.relation) {
        case Relation::equal: text += " = "; break;
        case Relation::at_least: text += " >= "; break;
        case Relation::congruent: text += " = "; break;
        case Relation::incongruent: text += " != "; break;
    }
    text += std::to_string(constraint.constant);
    // Equality and congruence both write "=", so only this suffix tells them apart.
    if (constraint.modulus != 0) text += " mod " + std::to_string(constraint.modulus);
    return text;
}

// For "c1 - 2*d2 = 0" the terms set the coefficients to 1, 0, 0, -2, and then "=" and 0 follow.
std::optional<Constraint> parse_constraint(std::string_view text) {
    const std::vector<std::string_view> w = words(text);
    Constraint constraint;
    std::size_t i = 0;
    bool any = false;
    // Terms: [-]TERM { (+|-) TERM }, a TERM being NAME or N*NAME, or "0" alone.
    if (w.size() >= 1 && w[0] == "0") {
        i = 1;
    } else {
        while (i < w.size()) {
            int64_t sign = 1;
            std::string_view term = w[i];
            if (any) {
                // The first word that is no sign ends the terms and is read below as the relation.
                if (term != "+" && term != "-") break;
                sign = term == "-" ? -1 : 1;
                if (++i == w.size()) return std::nullopt;
                term = w[i];
            } else if (!term.empty() && term[0] == '-') {
                sign = -1;
                term.remove_prefix(1);
            }
            int64_t a = 1;
            const std::size_t star = term.find('*');
            if (star != std::string_view::npos) {
                const auto n = number(term.substr(0, star));
                // The sign was taken already, so a second minus, as in "--2*c1", fails here as
                // well.
                if (!n || *n < 2) return std::nullopt;
                a = *n;
                term.remove_prefix(star + 1);
            }
            const int index = counter_index(term);
            if (index < 0 || constraint.coefficients[index] != 0) return std::nullopt;
            constraint.coefficients[index] = sign * a;
            any = true;
            ++i;
        }
    }
    // A relation and a constant must follow; empty text also ends here.
    if (i + 2 > w.size()) return std::nullopt;
    if (w[i] == "=") {
        constraint.relation = Relation::equal;
    } else if (w[i] == ">=") {
        constraint.relation = Relation::at_least;
    } else if (w[i] == "!=") {
        constraint.relation = Relation::incongruent;
    } else {
        return std::nullopt;
    }
    const auto k = number(w[i + 1]);
    if (!k) return std::nullopt;
    constraint.constant = *k;
    i += 2;
    // "!=" only with a modulus.
    if (i < w.size() || constraint.relation == Relation::incongruent) {
        if (constraint.relation == Relation::at_least || i + 2 != w.size() || w[i] != "mod") return std::nullopt;
        const auto m = number(w[i + 1]);
        // The constant must be the reduced remainder, so "c1 = 3 mod 2" is refused and "c1 = 1 mod
        // 2" accepted.
        if (!m || *m < 2 || constraint.constant < 0 || constraint.constant >= *m) return std::nullopt;
        if (constraint.relation == Relation::equal) constraint.relation = Relation::congruent;
        constraint.modulus = *m;
        i += 2;
    }
    if (i != w.size()) return std::nullopt;
    return constraint;
}
