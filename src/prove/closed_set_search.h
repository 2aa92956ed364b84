// Looking for a closed set (closed_set.h) that holds a run's configuration.
//
// The run is followed on from the configuration for a few thousand moves
// that read nothing, and the counters it shows at each state are the first
// points of that state. Each state's constraints are the affine hull of its
// points and the templates that all of them satisfy (candidates.h), with
// lower bounds on c1 and c2 besides; they are weakened with the points Z3
// finds until every move keeps them (Houdini's method), a state that a move
// reaches joining the set with the point it is reached at. Weakening never
// removes a configuration, so the search gives up as soon as a configuration
// of the set halts or reads: it then does not know whether the run halts.
// The set found is written out, read back and checked on its own
// (check_closed_set) before it is returned.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "machine/simulator.h"

struct ClosedSetLimits {
    std::size_t sample_moves = 4096;    // followed from the configuration
    std::size_t points_per_state = 64;  // kept of those
    std::size_t max_states = 1000;      // in the set
    std::size_t max_questions = 4000;   // to Z3
    double max_seconds = 10;            // a last resort: the questions limit the search
};

// The text of a checked closed set that holds `at`, or nothing.
std::optional<std::string> find_closed_set(const Machine& machine, const Configuration& at,
                                           const ClosedSetLimits& limits = {});
