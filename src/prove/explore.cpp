#include "prove/explore.h"

#include <unordered_set>

namespace {

struct Configuration {
    Location location;
    Point counters;
    bool operator==(const Configuration&) const = default;
};

// The zero pattern is left out: every configuration stored here has the pattern its counters give,
// so it would add nothing.
struct Hash {
    std::size_t operator()(const Configuration& c) const {
        std::size_t h = static_cast<std::size_t>(c.location.state[0]) * 1000003u;
        h = (h ^ static_cast<std::size_t>(c.location.state[1])) * 1000003u;
        h = (h ^ c.location.at) * 1000003u;
        for (const int64_t x : c.counters) h = (h ^ static_cast<std::size_t>(x)) * 1000003u;
        return h;
    }
};

struct Node {
    Configuration configuration;
    std::size_t parent;  // index in the nodes, or none for a start
    bool read;           // reached by reading the parent's current character
};

constexpr std::size_t none = static_cast<std::size_t>(-1);

std::string string_of(const Product& product, const std::vector<Node>& nodes, std::size_t i) {
    std::string text;
    // Walking back gives the characters last first, hence the reversal on return. A character
    // belongs to the parent, where it was current when read.
    for (; nodes[i].parent != none; i = nodes[i].parent)
        if (nodes[i].read) text += product.alphabet[nodes[nodes[i].parent].configuration.location.at];
    return {text.rbegin(), text.rend()};
}

}  // namespace

Exploration explore(const Product& product, const ExploreLimits& limits) {
    Exploration result;
    std::vector<Node> nodes;
    std::unordered_set<Configuration, Hash> seen;
    const auto add = [&](const Configuration& c, std::size_t parent, bool read) {
        if (nodes.size() >= limits.max_configurations || !seen.insert(c).second) return none;
        nodes.push_back({c, parent, read});
        return nodes.size() - 1;
    };
    // The configurations that follow node i, in the order of the current
    // character after them; one at most when its step reads nothing.
    const auto following = [&](std::size_t i) {
        const Configuration c = nodes[i].configuration;
        std::vector<Configuration> after;
        for (const Successor& s : successors(product, c.location)) {
            Configuration d{s.to, c.counters};
            bool fits = true;
            for (int j = 0; j < counters; ++j) {
                d.counters[j] += s.change[j];
                fits &= d.counters[j] <= limits.max_counter;
            }
            if (fits && zeros_of(d.counters) == s.to.zeros) after.push_back(d);
        }
        return after;
    };
    // The layer of a length holds the configurations where its strings
    // begin, in the order of their strings and then of the current
    // character. Each is followed through its moves that read nothing before
    // the next one is taken, and the reads wait for the whole layer: so
    // every configuration is reached first by the least string of the
    // shortest length that reaches it, and the first difference found is
    // that string.
    struct Start {
        Configuration configuration;
        std::size_t parent;
    };
    std::vector<Start> layer;
    std::vector<std::size_t> readers;
    for (const Location& start : initial_locations(product)) layer.push_back({{start, Point{}}, none});
    for (std::size_t length = 0; !layer.empty(); ++length) {
        for (const Start& start : layer) {
            for (std::size_t i = add(start.configuration, start.parent, start.parent != none); i != none;) {
                const Location location = nodes[i].configuration.location;
                result.samples[location].push_back(nodes[i].configuration.counters);
                const StepKind kind = step_of(product, location).kind;
                if (kind == StepKind::halts && outcomes_differ(location)) {
                    result.difference = string_of(product, nodes, i);
                    return result;
                }
                if (kind == StepKind::reads) readers.push_back(i);
                if (kind != StepKind::moves_reading_nothing) break;
                const std::vector<Configuration> next = following(i);
                i = next.empty() ? none : add(next.front(), i, false);
            }
        }
        layer.clear();
        if (length < limits.max_length)
            for (const std::size_t i : readers)
                for (const Configuration& d : following(i)) layer.push_back({d, i});
        readers.clear();
    }
    return result;
}
