// Quiet runs by the selection tables, continued from where a run stands.
#pragma once

#include <cstdint>

#include "machine/loop_watch.h"
#include "machine/simulator.h"

// Why a stretch of a run ended.
enum class Pause : uint8_t {
    halted,  // no transition is enabled (run.halted, run.accepted set)
    bound,   // run.steps reached the bound
    read,    // a step read a symbol, and the caller asked to stop there
    proven,  // the watch proved a loop at run.end
};

// Continues `run` by the machine's selection tables (which must be built) up
// to `max_steps` steps in all. With a watch, its schedule is followed as
// outcome.h's advance does (checkpoints and windows), and every
// configuration reached by a step that reads nothing within a window is
// observed; strides never pass over one that would prove a loop, so the
// watch sees what a run of single steps shows it. With one shared map, a
// round of an endless cycle whose first return comes within `proof_bound`
// steps (at least max_steps) proves the loop from its earliest step; with a
// class map per state, the watch's stretch is kept instead (stretches.h).
Pause continue_selected(const Machine& machine, Run& run, uint64_t max_steps, uint64_t proof_bound,
                        bool stop_after_read, LoopWatch* watch);
