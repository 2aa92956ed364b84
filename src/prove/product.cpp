/*
 * Steps two machines together through locations, which record which counters are zero but not
 * their values. step_of picks the one step of a location from the records that selected finds, and
 * successors applies it and lists the locations that may follow. Because a lowered counter may or
 * may not have reached zero, that list can hold locations no real run enters, but it leaves out
 * none that one does. initial_locations gives the starting points, and accepts judges a location
 * where step_of says halts.
 */
#include "prove/product.h"

#include "machine/simulator.h"

int8_t counter_change(char action, bool zero) {
    switch (action) {
        case '+': return 1;
        case '-': return zero ? 0 : -1;
        default: return 0;
    }
}

namespace {

// Applies `record` of machine k to the state and counter changes of `to`.
void apply(const Location& from, const Transition* record, int k, Location& to, std::array<int8_t, counters>& change) {
    // Machine k owns counters 2k and 2k + 1, so the description writes change[2] and change[3].
    // Zero tests use `from`, the location before the move.
    to.state[k] = record->to_state;
    change[2 * k] = counter_change(record->action1, is_zero(from, 2 * k));
    change[2 * k + 1] = counter_change(record->action2, is_zero(from, 2 * k + 1));
}

// Every zero pattern the counters can have after `change` from `from`: a
// counter that fell from non-zero may have reached zero or not.
std::vector<uint8_t> zeros_after(const Location& from, const std::array<int8_t, counters>& change) {
    // A raised counter leaves its bit clear, an unchanged one copies it, and a lowered one doubles
    // the list. With only counter 0 zero and change {0, -1, -1, 0}, the list goes {0}, {1}, {1,
    // 3}, {1, 3, 5, 7}.
    std::vector<uint8_t> patterns{0};
    for (int i = 0; i < counters; ++i) {
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        if (change[i] == 0) {
            for (uint8_t& p : patterns) p |= from.zeros & bit;
        } else if (change[i] < 0) {
            // The size is taken first because the loop appends to the list it reads.
            const std::size_t n = patterns.size();
            for (std::size_t j = 0; j < n; ++j) patterns.push_back(patterns[j] | bit);
        }
    }
    return patterns;
}

}  // namespace

uint8_t zeros_of(const Point& point) {
    uint8_t zeros = 0;
    for (int i = 0; i < counters; ++i)
        if (point[i] == 0) zeros |= static_cast<uint8_t>(1u << i);
    return zeros;
}

const Transition* selected(const Product& product, const Location& location, int machine) {
    const int32_t state = location.state[machine];
    // `halted` is -1 and not a state that can be looked up.
    if (state == halted) return nullptr;
    const int ch = at_end(product, location) ? 0 : static_cast<unsigned char>(product.alphabet[location.at]);
    return find_transition(*product.machines[machine], state, ch, is_zero(location, 2 * machine) ? 0 : 1,
                           is_zero(location, 2 * machine + 1) ? 0 : 1);
}

Step step_of(const Product& product, const Location& location) {
    Step step{StepKind::reads, 0, {selected(product, location, 0), selected(product, location, 1)}};
    // Both halted with input left: both reject, whatever follows.
    if (location.state[0] == halted && location.state[1] == halted) step.kind = StepKind::halts;
    // The reference comes first, so it uses up its moves that read nothing before the description
    // makes one. When both have halted, both records are null and the kind set above stands.
    for (int k = 0; k < 2; ++k) {
        if (step.records[k] != nullptr && step.records[k]->symbol == 0) {
            step.kind = StepKind::moves_reading_nothing;
            step.machine = k;
            // The other machine stays where it is in this step. Its record is looked up again in
            // the location that follows.
            step.records[1 - k] = nullptr;
            return step;
        }
    }
    // Neither moves without reading: each reads the current character, or
    // has nothing to do.
    if (at_end(product, location)) step.kind = StepKind::halts;
    return step;
}

std::vector<Successor> successors(const Product& product, const Location& location) {
    const Step step = step_of(product, location);
    std::vector<Successor> result;
    if (step.kind == StepKind::halts) return result;
    // Starts as a copy with no changes, so a machine that does not move keeps its state and
    // counters.
    Location to = location;
    std::array<int8_t, counters> change{};
    if (step.kind == StepKind::moves_reading_nothing) {
        apply(location, step.records[step.machine], step.machine, to, change);
    } else {
        for (int k = 0; k < 2; ++k) {
            if (step.records[k] != nullptr)
                apply(location, step.records[k], k, to, change);
            else
                to.state[k] = halted;  // nothing to do before the end: input is left
        }
    }
    // After a read the next character can be any symbol or the end; otherwise it stays the same.
    // Over "ab", a step that lowers one counter from above zero has 2 * 3 = 6 successors if it
    // reads, and 2 if not.
    const uint32_t first_at = step.kind == StepKind::reads ? 0 : location.at;
    const uint32_t last_at =
        step.kind == StepKind::reads ? static_cast<uint32_t>(product.alphabet.size()) : location.at;
    for (const uint8_t zeros : zeros_after(location, change)) {
        for (uint32_t at = first_at; at <= last_at; ++at) {
            to.zeros = zeros;
            to.at = at;
            result.push_back({to, change});
        }
    }
    return result;
}

std::vector<Location> initial_locations(const Product& product) {
    std::vector<Location> result;
    // The last index stands for the empty string, and 0xF marks all four counters as zero. Over
    // "ab" this gives three locations.
    for (uint32_t at = 0; at <= product.alphabet.size(); ++at)
        result.push_back({{product.machines[0]->start_state, product.machines[1]->start_state}, at, 0xF});
    return result;
}

// Does not check that the location is a halt, so the caller must. The state itself does not matter
// beyond being `halted` or not: acceptance takes reaching the end with both counters at zero.
bool accepts(const Location& location, int machine) {
    return location.state[machine] != halted && is_zero(location, 2 * machine) && is_zero(location, 2 * machine + 1);
}
