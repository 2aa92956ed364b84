// Stopping long work from outside. A program that embeds the core (the
// Python module) sets a check that throws to stop the work in progress; runs,
// comparisons and proofs call it now and then, between pieces of work. With
// none set, as in the programs, nothing is checked.
#pragma once

using StopCheck = void (*)();

void set_stop_check(StopCheck check);

// The check set, or nullptr; read where a run begins, so kept inline.
extern constinit StopCheck stop_check;

// Whether a check is set.
inline bool stop_check_set() { return stop_check != nullptr; }

// Calls the check, when one is set; it may throw, and the work ends there.
void check_stop();
