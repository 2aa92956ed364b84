#include "machine/silent_cycles.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "machine/machine.h"

bool has_silent_cycle(const Machine& machine) {
    // Depth-first search over the moves that read nothing, without
    // recursion: a state met again while it is on the path closes a cycle.
    enum Mark : uint8_t { unseen, on_path, done };
    const auto states = static_cast<std::size_t>(machine.num_states);
    std::vector<Mark> mark(states, unseen);
    std::vector<std::pair<std::size_t, const Transition*>> path;  // a state and its next transition to follow
    for (std::size_t root = 0; root < states; ++root) {
        if (mark[root] != unseen) continue;
        mark[root] = on_path;
        path.push_back({root, machine.transition_table[root]});
        while (!path.empty()) {
            auto& [state, next] = path.back();
            while (next != nullptr && next->symbol != 0) next = next->next;
            if (next == nullptr) {
                mark[state] = done;
                path.pop_back();
                continue;
            }
            const auto target = static_cast<std::size_t>(next->to_state);
            next = next->next;
            if (mark[target] == on_path) return true;
            if (mark[target] == unseen) {
                mark[target] = on_path;
                path.push_back({target, machine.transition_table[target]});
            }
        }
    }
    return false;
}
