// Work done in child processes, a few at a time, so that one piece of work
// that crashes, runs out of memory or takes long stops nothing else.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct ChildEnd {
    std::string bytes;       // everything the child handed back
    int status;              // as waitpid gives it
    bool timed_out = false;  // killed at the time limit
};

// The address space a child may take. Without it a huge piece of work
// could push the others out of memory.
constexpr std::size_t child_memory = std::size_t(1) << 30;

// Runs work(i) for every i below `count`, each in a child process of its
// own with at most `jobs` at once, and calls done(i, end) in this process
// in the order of i, as soon as the children up to i have ended. A child
// returns its bytes and ends with status 0; one that runs out of memory
// ends with status 2. A child still running `seconds` after its start is
// killed and ends timed out.
void run_in_children(std::size_t count, unsigned jobs, unsigned seconds,
                     const std::function<std::string(std::size_t)>& work,
                     const std::function<void(std::size_t, ChildEnd&&)>& done);

// The cores this process may run on.
unsigned available_cores();

// "ended with status 3", "was killed by signal 9 (Killed)"; "ran out of
// memory" for status 2.
std::string child_end_text(int status);
