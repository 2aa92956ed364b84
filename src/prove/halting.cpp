#include "prove/halting.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "machine/simulator.h"

namespace {

struct Edge {
    int from, to;
    std::array<int8_t, 2> change;
};

int8_t change_of(char action, bool zero) {
    if (action == '+') return 1;
    if (action == '-') return zero ? 0 : -1;
    return 0;
}

// Nodes: state * 4 + zero pattern (bit 1: c1 is zero, bit 0: c2 is).
std::vector<Edge> moves_reading_nothing(const Machine& machine, const std::string& alphabet,
                                        const std::optional<std::set<HaltingNode>>& reachable) {
    std::vector<Edge> edges;
    std::string characters = alphabet;
    characters += '\0';
    for (int32_t state = 0; state < machine.num_states; ++state) {
        for (int zeros = 0; zeros < 4; ++zeros) {
            if (reachable && !reachable->contains({state, zeros})) continue;
            const bool zero1 = (zeros & 2) != 0, zero2 = (zeros & 1) != 0;
            std::set<const Transition*> records;
            for (const char ch : characters) {
                const Transition* t =
                    find_transition(machine, state, static_cast<unsigned char>(ch), zero1 ? 0 : 1, zero2 ? 0 : 1);
                if (t != nullptr && t->symbol == 0) records.insert(t);
            }
            for (const Transition* t : records) {
                const std::array<int8_t, 2> change{change_of(t->action1, zero1), change_of(t->action2, zero2)};
                // The zero patterns after the move: a falling counter may reach zero.
                for (int after = 0; after < 4; ++after) {
                    bool possible = true;
                    for (int i = 0; i < 2; ++i) {
                        const bool was = (zeros >> (1 - i) & 1) != 0, now = (after >> (1 - i) & 1) != 0;
                        if (change[i] == 0) possible &= was == now;
                        if (change[i] > 0) possible &= !now;
                    }
                    if (possible) edges.push_back({state * 4 + zeros, t->to_state * 4 + after, change});
                }
            }
        }
    }
    return edges;
}

// Strongly connected components (Tarjan): component number per node.
std::vector<int> components(int nodes, const std::vector<Edge>& edges) {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(nodes));
    for (const Edge& e : edges) out[static_cast<std::size_t>(e.from)].push_back(e.to);
    std::vector<int> index(static_cast<std::size_t>(nodes), -1), low(index.size()), component(index.size(), -1);
    std::vector<int> stack;
    std::vector<bool> on_stack(index.size());
    int counter = 0, count = 0;
    const std::function<void(int)> visit = [&](int v) {
        const auto u = static_cast<std::size_t>(v);
        index[u] = low[u] = counter++;
        stack.push_back(v);
        on_stack[u] = true;
        for (const int w : out[u]) {
            const auto x = static_cast<std::size_t>(w);
            if (index[x] < 0) {
                visit(w);
                low[u] = std::min(low[u], low[x]);
            } else if (on_stack[x]) {
                low[u] = std::min(low[u], index[x]);
            }
        }
        if (low[u] == index[u]) {
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                on_stack[static_cast<std::size_t>(w)] = false;
                component[static_cast<std::size_t>(w)] = count;
            } while (w != v);
            ++count;
        }
    };
    for (int v = 0; v < nodes; ++v)
        if (index[static_cast<std::size_t>(v)] < 0) visit(v);
    return component;
}

// Whether r(node, c) = a1*c1 + a2*c2 + b[node], for some a1, a2 from 0 to 8
// and offsets b, falls by at least one on every edge of `part`. With a1 and
// a2 not negative, r is bounded below, so no path of `part` is endless. For
// given a1, a2 the offsets exist when the constraints b[to] <= b[from] - 1 -
// (a1*change1 + a2*change2) have no negative cycle (Bellman-Ford). Only the
// part's own nodes take offsets: without a negative cycle their k offsets
// settle within k rounds, whatever the size of the whole graph.
bool linear_ranking(const std::vector<Edge>& part) {
    std::vector<int> own;
    for (const Edge& e : part) {
        own.push_back(e.from);
        own.push_back(e.to);
    }
    std::sort(own.begin(), own.end());
    own.erase(std::unique(own.begin(), own.end()), own.end());
    const auto local = [&](int node) {
        return static_cast<std::size_t>(std::lower_bound(own.begin(), own.end(), node) - own.begin());
    };
    std::vector<Edge> edges;
    for (const Edge& e : part)
        edges.push_back({static_cast<int>(local(e.from)), static_cast<int>(local(e.to)), e.change});
    for (int a1 = 0; a1 <= 8; ++a1) {
        for (int a2 = 0; a2 <= 8; ++a2) {
            std::vector<int64_t> b(own.size(), 0);
            bool settled = false;
            for (std::size_t round = 0; round <= own.size() && !settled; ++round) {
                settled = true;
                for (const Edge& e : edges) {
                    const int64_t bound =
                        b[static_cast<std::size_t>(e.from)] - 1 - (a1 * e.change[0] + a2 * e.change[1]);
                    if (b[static_cast<std::size_t>(e.to)] > bound) {
                        b[static_cast<std::size_t>(e.to)] = bound;
                        settled = false;
                    }
                }
            }
            if (settled) return true;
        }
    }
    return false;
}

// True when `edges` has no endless path; else `stuck` holds the nodes of a
// part that cannot be ranked.
bool no_endless_path(int nodes, const std::vector<Edge>& edges, std::vector<int>& stuck) {
    const std::vector<int> component = components(nodes, edges);
    std::vector<std::vector<Edge>> inside(static_cast<std::size_t>(nodes));
    for (const Edge& e : edges) {
        const int c = component[static_cast<std::size_t>(e.from)];
        if (c == component[static_cast<std::size_t>(e.to)]) inside[static_cast<std::size_t>(c)].push_back(e);
    }
    for (const std::vector<Edge>& part : inside) {
        if (part.empty()) continue;
        std::array<bool, 2> raised{};
        for (const Edge& e : part)
            for (int i = 0; i < 2; ++i) raised[static_cast<std::size_t>(i)] |= e.change[i] > 0;
        std::vector<Edge> rest;
        for (const Edge& e : part) {
            const bool lowers = (!raised[0] && e.change[0] < 0) || (!raised[1] && e.change[1] < 0);
            if (!lowers) rest.push_back(e);
        }
        if (rest.size() == part.size()) {
            if (linear_ranking(part)) continue;
            for (const Edge& e : part) stuck.push_back(e.from);
            return false;
        }
        if (!no_endless_path(nodes, rest, stuck)) return false;
    }
    return true;
}

}  // namespace

HaltingProof prove_halting(const Machine& machine, const std::string& alphabet,
                           const std::optional<std::set<HaltingNode>>& reachable) {
    const std::vector<Edge> edges = moves_reading_nothing(machine, alphabet, reachable);
    std::vector<int> stuck;
    if (no_endless_path(machine.num_states * 4, edges, stuck)) return {true, "", {}};
    std::set<int32_t> states;
    for (const int node : stuck) states.insert(node / 4);
    std::string names;
    for (const int32_t s : states) names += (names.empty() ? "" : ", ") + std::string(state_name(machine, s));
    return {false,
            "its moves that read nothing can go round " + names + " without lowering a counter that they never raise",
            {states.begin(), states.end()}};
}
