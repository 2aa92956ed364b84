/*
 * Searches the product breadth first by characters read, collecting the counters seen at each
 * location until outcomes differ or nothing is left within the limits. Nodes are only appended and
 * refer to their parents by index, so a differing string can be rebuilt by walking back.
 */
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
    std::vector<std::size_t> layer, next;
    const auto add = [&](const Configuration& c, std::size_t parent, bool read, std::vector<std::size_t>& into) {
        // Once the cap is reached new configurations are dropped silently, so an empty difference
        // does not prove that the machines agree.
        if (nodes.size() >= limits.max_configurations || !seen.insert(c).second) return;
        into.push_back(nodes.size());
        nodes.push_back({c, parent, read});
    };
    for (const Location& start : initial_locations(product)) add({start, Point{}}, none, false, layer);
    for (std::size_t length = 0; !layer.empty(); ++length) {
        // The moves that read nothing stay in this layer; reads go to the next.
        for (std::size_t k = 0; k < layer.size(); ++k) {
            const std::size_t i = layer[k];
            // A copy, because add may reallocate nodes while the successors are being followed.
            const Configuration c = nodes[i].configuration;
            result.samples[c.location].push_back(c.counters);
            const std::vector<Successor> next_locations = successors(product, c.location);
            if (next_locations.empty() && outcomes_differ(c.location)) {
                result.difference = string_of(product, nodes, i);
                return result;
            }
            const bool reads = step_of(product, c.location).kind == StepKind::reads;
            // At the length limit reads are cut off, but moves that read nothing still run, so
            // strings of exactly max_length can reach their halt.
            if (reads && length == limits.max_length) continue;
            for (const Successor& s : next_locations) {
                Configuration d{s.to, c.counters};
                bool fits = true;
                for (int j = 0; j < counters; ++j) {
                    d.counters[j] += s.change[j];
                    fits &= d.counters[j] <= limits.max_counter;
                }
                // successors lists each zero pattern a falling counter might leave; the actual
                // counters pick one. A counter going from 2 to 1 keeps only patterns with its bit
                // clear.
                if (!fits || zeros_of(d.counters) != s.to.zeros) continue;
                add(d, i, reads, reads ? next : layer);
            }
        }
        layer.swap(next);
        next.clear();
    }
    return result;
}
