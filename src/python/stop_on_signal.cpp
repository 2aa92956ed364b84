#include "python/stop_on_signal.h"

#include <unistd.h>

#include <chrono>

#include "common/stop.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process that imported the module: the children that ctrsim.grade
// forks have no interpreter to ask.
pid_t module_process = 0;

// Most checks only count: the clock is read every 16th, and Python's
// signals looked at every 20 ms at most.
thread_local unsigned checks = 0;
thread_local Clock::time_point last_look;

void stop_if_signalled() {
    if (++checks % 16 != 0) return;
    const Clock::time_point now = Clock::now();
    if (now - last_look < std::chrono::milliseconds(20)) return;
    last_look = now;
    if (getpid() != module_process) return;
    const PyGILState_STATE state = PyGILState_Ensure();
    const bool raised = PyErr_CheckSignals() != 0;
    PyGILState_Release(state);
    if (raised) throw Interrupted{};
}

}  // namespace

void install_stop_on_signal() {
    module_process = getpid();
    set_stop_check(&stop_if_signalled);
}
