// KeyboardInterrupt in long work. The core's stop check (common/stop.h),
// set by the module, looks at Python's pending signals now and then with the
// GIL taken, and throws Interrupted when a handler raised an exception; the
// call that released the GIL raises that exception in Python.
#pragma once

#include <pybind11/pybind11.h>

struct Interrupted {};

// Sets the stop check; once, when the module is imported.
void install_stop_on_signal();

// Runs work() with the GIL released, so that other threads go on meanwhile;
// an exception raised by a signal handler during it (KeyboardInterrupt)
// ends it and is raised to the caller.
template <typename Work>
auto without_gil(Work work) -> decltype(work()) {
    try {
        pybind11::gil_scoped_release release;
        return work();
    } catch (const Interrupted&) {
        throw pybind11::error_already_set();
    }
}
