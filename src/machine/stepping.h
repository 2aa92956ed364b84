// The stepping loop that every run shares, and the moves it makes.
#pragma once

#include <string>
#include <string_view>

#include "machine/simulator.h"

// The moves of one step, shared by every kind of run.
namespace stepping {

inline bool holds(char cond, Counter value) {
    if (cond == '=') return value == 0;
    if (cond == '>') return value != 0;
    return true;  // '*'
}

// The parser admits no other action, so this ends the program as a bug.
[[noreturn]] inline void illegal_action(char action) {
    std::string message = "Bug: Illegal counter action: '";
    message += action;
    message += "'\n";
    end_with({message, 1});
}

inline void apply_action(char action, Counter& counter) {
    switch (action) {
        case '+': ++counter; break;
        case '-':
            if (counter != 0) --counter;
            break;
        case '=': break;
        default: illegal_action(action);
    }
}

inline const Transition* selected(const Machine& machine, const Configuration& at) {
    const int ch = at.unread.empty() ? 0 : static_cast<unsigned char>(at.unread.front());
    return find_transition(machine, at.state, ch, at.c1, at.c2);
}

inline void take(Configuration& at, const Transition* t) {
    at.state = t->to_state;
    apply_action(t->action1, at.c1);
    apply_action(t->action2, at.c2);
    if (t->symbol != 0) at.unread.remove_prefix(1);
}

inline bool accepts(const Configuration& at) { return at.unread.empty() && at.c1 == 0 && at.c2 == 0; }

}  // namespace stepping

// The one stepping loop of every run: selects and takes transitions until
// none is enabled or `max_steps` have been taken, calling
// `after_step(configuration, transition)` after each step with the new
// configuration and the transition taken; when it returns false the run
// stops there, not halted. It goes on from where `run` stands, so a run
// can be stopped and continued later. A counter moves by one a step at most,
// so it never exceeds the step count, and no run outgrows 2^64 - 1 steps:
// no counter can wrap around.
template <typename AfterStep>
Run run_steps_from(const Machine& machine, Run run, uint64_t max_steps, AfterStep after_step) {
    using namespace stepping;
    for (;;) {
        const Transition* t = selected(machine, run.end);
        if (t == nullptr) {
            run.halted = true;
            run.accepted = accepts(run.end);
            return run;
        }
        if (run.steps == max_steps) return run;
        take(run.end, t);
        ++run.steps;
        if (!after_step(run.end, t)) return run;
    }
}

// A run from the start configuration.
template <typename AfterStep>
Run run_steps(const Machine& machine, std::string_view input, uint64_t max_steps, AfterStep after_step) {
    return run_steps_from(machine, Run{{machine.start_state, input, 0, 0}, false, false, 0}, max_steps, after_step);
}
