// Whether a run of a machine can go on for ever at all.
#pragma once

struct Machine;

// True when some cycle of states is joined by transitions that read nothing,
// whatever their conditions. Without one, a run takes fewer moves than the
// machine has states between two reads, so every run halts: no loop watch
// is needed.
bool has_silent_cycle(const Machine& machine);
