#include "machine/selection.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "machine/machine.h"
#include "machine/simulator.h"

namespace {

constexpr uint32_t max_class_maps = 1u << 24;

uint32_t change_code(char action, bool zero) {
    if (action == '+') return 1;
    if (action == '-' && !zero) return 2;
    return 0;  // '=', or '-' on a zero counter
}

}  // namespace

void build_selection(Machine& machine) {
    Selection& sel = machine.selection;
    const auto states = static_cast<std::size_t>(machine.num_states);
    sel = Selection{};
    sel.state_row.resize(states);
    sel.state_map.resize(states);
    std::unordered_map<std::string, uint32_t> map_ids;
    std::vector<std::vector<unsigned char>> symbols(states);  // a representative byte per class

    // Rows first, so that every move can name its target's rows.
    uint32_t rows = 0;
    for (std::size_t s = 0; s < states; ++s) {
        std::string map(256, '\0');
        std::vector<unsigned char>& classes = symbols[s];
        classes.push_back(0);  // class 0: a byte no transition of the state reads
        for (const Transition* t = machine.transition_table[s]; t != nullptr; t = t->next) {
            if (t->symbol == 0 || map[t->symbol] != '\0') continue;
            map[t->symbol] = static_cast<char>(classes.size());
            classes.push_back(t->symbol);
        }
        const auto [at, added] = map_ids.try_emplace(map, static_cast<uint32_t>(map_ids.size()));
        if (added) {
            if (map_ids.size() > max_class_maps) return;  // left unbuilt: runs walk the lists
            sel.class_maps.insert(sel.class_maps.end(), map.begin(), map.end());
        }
        sel.state_map[s] = at->second;
        sel.state_row[s] = rows;
        rows += static_cast<uint32_t>(classes.size());
    }

    sel.moves.resize(static_cast<std::size_t>(rows) * 4);
    for (std::size_t s = 0; s < states; ++s) {
        const std::vector<unsigned char>& classes = symbols[s];
        for (std::size_t k = 0; k < classes.size(); ++k) {
            for (uint32_t zero = 0; zero < 4; ++zero) {
                const bool z1 = (zero & 2) != 0, z2 = (zero & 1) != 0;
                const Transition* t =
                    find_transition(machine, static_cast<int32_t>(s), classes[k], z1 ? 0 : 1, z2 ? 0 : 1);
                Move& move = sel.moves[(sel.state_row[s] + k) * 4 + zero];
                if (t == nullptr) {
                    move = {0, 0};
                    continue;
                }
                const auto target = static_cast<std::size_t>(t->to_state);
                move.next_row = sel.state_row[target];
                move.bits = sel.state_map[target] << 8 | move_taken | (t->symbol != 0 ? move_reads : 0) |
                            change_code(t->action1, z1) << 2 | change_code(t->action2, z2) << 4;
            }
        }
    }
    sel.built = true;
}

int32_t state_of_row(const Selection& sel, uint32_t row) {
    return static_cast<int32_t>(std::upper_bound(sel.state_row.begin(), sel.state_row.end(), row) -
                                sel.state_row.begin() - 1);
}
