#include "machine/selection.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "machine/machine.h"
#include "machine/silent_cycles.h"
#include "machine/simulator.h"
#include "machine/strides.h"

namespace {

constexpr uint32_t max_class_maps = 1u << 24;

// The classes of one map: the map, byte -> class, and a byte of each class.
struct Classes {
    std::string map = std::string(256, '\0');
    std::vector<unsigned char> bytes{0};  // class 0: bytes read by none of the states concerned
};

// Gives every symbol of `list` that has none a class of its own.
void add_symbols(Classes& c, const Transition* list) {
    for (const Transition* t = list; t != nullptr; t = t->next) {
        if (t->symbol == 0 || c.map[t->symbol] != '\0') continue;
        c.map[t->symbol] = static_cast<char>(c.bytes.size());
        c.bytes.push_back(t->symbol);
    }
}

// Classes for one state: one per symbol that it reads.
Classes state_classes(const Machine& machine, std::size_t state) {
    Classes c;
    add_symbols(c, machine.transition_table[state]);
    return c;
}

// Classes shared by every state: one per symbol that any state reads.
Classes shared_classes(const Machine& machine) {
    Classes c;
    for (const Transition* list : machine.transition_table) add_symbols(c, list);
    return c;
}

}  // namespace

void build_selection(Machine& machine, bool strides, std::size_t shared_budget) {
    Selection& sel = machine.selection;
    const auto states = static_cast<std::size_t>(machine.num_states);
    sel = Selection{};
    sel.may_loop = has_silent_cycle(machine);
    sel.state_row.resize(states);
    sel.state_map.resize(states);

    // One map for all states when their rows fit the budget; else a map per
    // state, shared between states that read the same symbols.
    std::vector<Classes> maps;
    std::vector<uint32_t> map_of(states, 0);
    Classes shared = shared_classes(machine);
    sel.shared_map = states * shared.bytes.size() * 4 <= shared_budget;
    if (sel.shared_map) {
        maps.push_back(std::move(shared));
    } else {
        std::unordered_map<std::string, uint32_t> map_ids;
        for (std::size_t s = 0; s < states; ++s) {
            Classes c = state_classes(machine, s);
            const auto [at, added] = map_ids.try_emplace(c.map, static_cast<uint32_t>(maps.size()));
            if (added) {
                if (maps.size() == max_class_maps) return;  // left unbuilt: runs walk the lists
                maps.push_back(std::move(c));
            }
            map_of[s] = at->second;
        }
    }
    for (const Classes& c : maps) sel.class_maps.insert(sel.class_maps.end(), c.map.begin(), c.map.end());

    // Rows first, so that every move can name its target's rows.
    std::size_t rows = 0;
    for (std::size_t s = 0; s < states; ++s) {
        sel.state_map[s] = map_of[s];
        sel.state_row[s] = static_cast<uint32_t>(rows);
        rows += maps[map_of[s]].bytes.size();
        if (rows > max_rows) return;  // left unbuilt: runs walk the lists
    }
    sel.moves.resize(rows * 4);
    if (!sel.shared_map) {
        sel.row_map.resize(rows);
        for (std::size_t s = 0; s < states; ++s)
            std::fill_n(sel.row_map.begin() + sel.state_row[s], maps[map_of[s]].bytes.size(), map_of[s]);
    }
    for (std::size_t s = 0; s < states; ++s) {
        const std::vector<unsigned char>& bytes = maps[map_of[s]].bytes;
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            for (uint32_t zero = 0; zero < 4; ++zero) {
                const bool z1 = (zero & 2) != 0, z2 = (zero & 1) != 0;
                const Transition* t =
                    find_transition(machine, static_cast<int32_t>(s), bytes[k], z1 ? 0 : 1, z2 ? 0 : 1);
                Move& move = sel.moves[(sel.state_row[s] + k) * 4 + zero];
                if (t == nullptr) {
                    move = {0, 0, 0, 0, 0};
                    continue;
                }
                const auto target = static_cast<std::size_t>(t->to_state);
                const int d1 = t->action1 == '+' ? 1 : t->action1 == '-' && !z1 ? -1 : 0;
                const int d2 = t->action2 == '+' ? 1 : t->action2 == '-' && !z2 ? -1 : 0;
                uint32_t after = 0;
                for (uint32_t one = 0; one < 4; ++one) {
                    // A counter that drops from one is zero; one that rises is not.
                    const bool after1 = d1 == 0 ? z1 : d1 < 0 && (one & 2) != 0;
                    const bool after2 = d2 == 0 ? z2 : d2 < 0 && (one & 1) != 0;
                    after |= (after1 * 2u + after2) << (2 * one);
                }
                move.next = sel.state_row[target] | after << 24;
                move.change1 = static_cast<int8_t>(d1);
                move.change2 = static_cast<int8_t>(d2);
                move.flags = static_cast<uint8_t>(move_taken | (t->symbol != 0 ? move_reads : 0));
            }
        }
    }
    sel.built = true;
    sel.strides = strides && sel.shared_map;
    if (sel.shared_map) build_strides(sel, sel.strides);
}

bool build_small_selection(Machine& machine, std::size_t max_moves) {
    // The shared map's classes counted only as far as the budget allows, so
    // that a large machine is turned down without a walk of all its records.
    const auto states = static_cast<std::size_t>(machine.num_states);
    if (states == 0) return false;
    const std::size_t most_classes = max_moves / 4 / states;
    std::size_t classes = 1;  // the bytes that no state reads
    if (classes > most_classes) return false;
    bool seen[256] = {};
    for (const Transition* list : machine.transition_table)
        for (const Transition* t = list; t != nullptr; t = t->next) {
            if (t->symbol == 0 || seen[t->symbol]) continue;
            seen[t->symbol] = true;
            if (++classes > most_classes) return false;
        }
    build_selection(machine, false);
    return true;
}

int32_t state_of_row(const Selection& sel, uint32_t row) {
    return static_cast<int32_t>(std::upper_bound(sel.state_row.begin(), sel.state_row.end(), row) -
                                sel.state_row.begin() - 1);
}
