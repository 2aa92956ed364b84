/*
 * Writes, reads and checks closed sets of configurations. The check borrows the equivalence
 * prover's product: the machine fills both places, the second one halted with its counters at
 * zero, so that the first one's moves can be put to the solver as product steps. It goes from
 * cheap to dear, testing the sizes of the numbers, then the given configuration by plain
 * arithmetic, and only then asking the solver about the set's states. The arithmetic relies on the
 * size test before it.
 */
#include "prove/closed_set.h"

#include <unordered_map>

#include "prove/solver.h"

namespace {

constexpr uint8_t descriptions_zeros = 0b1100;  // d1 and d2: the halted description's counters

// The text of each piece between separators, blanks around it dropped.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    // The result has at least one piece, and empty pieces are kept: "a;;b" gives three, and a
    // trailing separator adds an empty one at the end, which read_closed_set then refuses. The
    // pieces are views into the caller's text and must not outlive it.
    std::vector<std::string_view> result;
    for (;;) {
        const std::size_t at = text.find(separator);
        std::string_view piece = text.substr(0, at);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        result.push_back(piece);
        if (at == std::string_view::npos) return result;
        text.remove_prefix(at + 1);
    }
}

// The coefficients stand in the order c1, c2, d1, d2.
bool over_c1_and_c2(const Constraint& constraint) {
    return constraint.coefficients[2] == 0 && constraint.coefficients[3] == 0;
}

std::string answer_words(Answer answer) { return answer == Answer::unknown ? " (the solver gave no answer)" : ""; }

}  // namespace

ObligationSolver& closed_set_solver() {
    // Built at the first call, so a program that checks no closed set does not pay for it, and
    // kept until the program ends.
    static ObligationSolver solver;
    return solver;
}

// The product keeps pointers to the machine, which must therefore outlive it.
Product product_at(const Machine& machine, const Configuration& at) {
    return {{&machine, &machine}, at.unread.empty() ? std::string() : std::string(1, at.unread.front())};
}

// With c1 = 0 and c2 > 0, zeros is 0b0001 and the location's pattern becomes 0b1101.
Location location_of(const Product&, int32_t state, uint8_t zeros) {
    // The current character is the alphabet's only symbol, or the end of an
    // empty alphabet: index 0 either way.
    return {{state, halted}, 0, static_cast<uint8_t>(zeros | descriptions_zeros)};
}

std::string state_zeros_text(const Machine& machine, const Location& location) {
    return std::string(state_name(machine, location.state[0])) + " with c1 " + (is_zero(location, 0) ? "= 0" : "> 0") +
           ", c2 " + (is_zero(location, 1) ? "= 0" : "> 0");
}

std::string closed_set_text(const Machine& machine, const ClosedSet& set) {
    std::string text;
    for (const auto& [state, constraints] : set.states) {
        if (!text.empty()) text += "; ";
        text += state_name(machine, state);
        text += ":";
        // No constraints means that the state's counters are free, and the word keeps the entry
        // readable by read_closed_set, which would refuse an empty list.
        if (constraints.empty()) text += " any";
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            text += i == 0 ? " " : ", ";
            text += constraint_text(constraints[i]);
        }
    }
    return text;
}

bool read_closed_set(std::string_view text, const Machine& machine, ClosedSet& set, std::string& error) {
    std::unordered_map<std::string_view, int32_t> names;
    for (int32_t s = 0; s < machine.num_states; ++s) names.emplace(state_name(machine, s), s);
    // Filled as the entries are read, so after a failure it may hold some of them; use it only
    // when the result is true.
    set = ClosedSet();
    for (const std::string_view entry : pieces(text, ';')) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos) {
            error = "expected STATE: CONSTRAINTS, not \"" + std::string(entry) + "\"";
            return false;
        }
        // The entry's outer blanks are gone, but one before the colon stays in the name, so "#b :
        // any" is looked up as "#b " with its blank.
        const std::string_view name = entry.substr(0, colon);
        const auto found = names.find(name);
        if (found == names.end()) {
            error = "not a state: \"" + std::string(name) + "\"";
            return false;
        }
        // This already enters the state with an empty list of constraints, which is why "any"
        // needs nothing more.
        const auto [where, added] = set.states.try_emplace(found->second);
        if (!added) {
            error = "a state twice: " + std::string(name);
            return false;
        }
        const std::string_view rest = entry.substr(colon + 1);
        // The word must stand alone: in "any, c1 >= 1" it goes on to be parsed as a constraint.
        if (pieces(rest, ',') == std::vector<std::string_view>{"any"}) continue;
        for (const std::string_view piece : pieces(rest, ',')) {
            const std::optional<Constraint> constraint = parse_constraint(piece);
            if (!constraint || !over_c1_and_c2(*constraint)) {
                error = "not a constraint on c1 and c2: \"" + std::string(piece) + "\"";
                return false;
            }
            where->second.push_back(*constraint);
        }
    }
    return true;
}

ClosedSetCheck check_closed_set(const Machine& machine, const Configuration& at, const ClosedSet& set) {
    ClosedSetCheck result{false, "", 0};
    // Counters and coefficients small enough that no sum overflows.
    bool small = at.c1 <= largest_counter && at.c2 <= largest_counter;
    // Both signs of a coefficient are bounded. A product is then at most 2^36 * 2^24 = 2^60 in
    // size, and the two for c1 and c2 add up to at most 2^61, well inside 64 bits.
    for (const auto& [state, constraints] : set.states)
        for (const Constraint& c : constraints)
            for (const int64_t a : c.coefficients) small &= a <= largest_coefficient && -a <= largest_coefficient;
    if (!small) {
        result.reason = "its numbers are too large to check";
        return result;
    }
    const auto found = set.states.find(at.state);
    const Point point{static_cast<int64_t>(at.c1), static_cast<int64_t>(at.c2), 0, 0};
    // A state that the set does not list has no configuration in it, so this fails before found is
    // dereferenced.
    bool holds_at = found != set.states.end();
    if (holds_at)
        for (const Constraint& c : found->second) holds_at &= holds(c, point);
    if (!holds_at) {
        result.reason = "it does not hold the run's configuration";
        return result;
    }
    const Product product = product_at(machine, at);
    ObligationSolver& solver = closed_set_solver();
    // The solver is shared and its count runs on from earlier checks, so this check's obligations
    // are the difference.
    const std::size_t questions_before = solver.questions();
    const auto finish = [&](bool valid, std::string reason) {
        result.valid = valid;
        result.reason = std::move(reason);
        result.obligations = solver.questions() - questions_before;
        return result;
    };
    for (const auto& [state, constraints] : set.states) {
        // The machine's move depends on which counters are zero, so the four patterns together
        // cover the configurations of the state.
        for (uint8_t zeros = 0; zeros < 4; ++zeros) {
            const Location location = location_of(product, state, zeros);
            const Side from{&location, &constraints};
            // A pattern in which the machine halts or reads is allowed only if the constraints
            // leave it without a point. With c1 >= 1, for instance, the patterns where c1 = 0 are
            // empty and pass.
            if (step_of(product, location).kind != StepKind::moves_reading_nothing) {
                const Answer answer = solver.empty(from);
                if (answer != Answer::valid)
                    return finish(
                        false, state_zeros_text(machine, location) + " is in it and " +
                                   (at_end(product, location) || selected(product, location, 0) == nullptr ? "halts"
                                                                                                           : "reads") +
                                   answer_words(answer));
                continue;
            }
            for (const Successor& s : successors(product, location)) {
                const auto target = set.states.find(s.to.state[0]);
                // A state outside the set gives null constraints, so the move passes only when no
                // point of the source can make it.
                const Side to{&s.to, target == set.states.end() ? nullptr : &target->second};
                const Answer answer = solver.consecution(from, s.change, to);
                if (answer != Answer::valid)
                    return finish(false, "a move leads from " + state_zeros_text(machine, location) + " to " +
                                             state_zeros_text(machine, s.to) + " outside it" + answer_words(answer));
            }
        }
    }
    return finish(true, "");
}
