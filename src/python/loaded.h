// A machine as the module holds it: loaded once, its selection tables built
// as ctrsim-check builds them, and never changed afterwards, so that runs in
// several threads at once may share it.
#pragma once

#include <memory>
#include <string>

#include "machine/machine.h"
#include "machine/outcome.h"

struct LoadedMachine {
    Machine machine;
    std::string name;  // the file's path, or the name given with the text: for the proof's words
};

using MachineHandle = std::shared_ptr<const LoadedMachine>;

// The bytes of a string as Python hands them over, and back.
#include <pybind11/pybind11.h>

inline std::string bytes_of(const pybind11::bytes& b) { return std::string(b); }

// (outcome, steps, state, c1, c2, unread input, ctrsim-check's words for it).
pybind11::tuple outcome_tuple(const Machine& machine, const Outcome& outcome, uint64_t max_steps);
