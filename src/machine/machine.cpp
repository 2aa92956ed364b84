#include "machine/machine.h"

#include <algorithm>

// Every line of a loaded description is a comment line or a transition
// line, and records are numbered in file order.
int32_t description_line(const Machine& machine, const Transition* record) {
    const uint32_t number = transition_number(machine.records, record);
    const auto comments = std::upper_bound(machine.comments_after.begin(), machine.comments_after.end(), number) -
                          machine.comments_after.begin();
    return static_cast<int32_t>(number + 1 + static_cast<uint32_t>(comments));
}
