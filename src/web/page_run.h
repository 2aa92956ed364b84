// A run that the page steps through. Only every checkpoint_every-th
// configuration is kept; any configuration or stretch of the trace is made
// again from the checkpoint before it, so a run of millions of steps costs
// little memory and each request a bounded number of steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "machine/simulator.h"

constexpr uint64_t checkpoint_every = 4096;

// The longest string that ctrsim runs as one: it reads at most 128 bytes of
// a line at a time.
constexpr std::size_t max_page_input = 128;

struct PageRun {
    std::shared_ptr<const Machine> machine;
    std::unique_ptr<const std::string> input;  // the string run; configurations point into it
    uint64_t max_steps = 0;
    std::vector<Configuration> checkpoints;  // configuration k * checkpoint_every
    Run state{};                             // where the run stands, with its step count
    bool finished = false;                   // halted, or max_steps taken
};

// A configuration and the transition that led to it (nullptr for the first).
struct PageStep {
    Configuration at;
    const Transition* taken;
};

// Prepares a run of `input`, cut at its first zero byte as ctrsim's input
// loop does; no step is taken yet.
PageRun start_page_run(std::shared_ptr<const Machine> machine, std::string_view input, uint64_t max_steps);

// Takes at most `slice` more steps; true when the run has finished.
bool continue_page_run(PageRun& run, uint64_t slice);

// Configuration `step` (at most run.state.steps) of a run.
PageStep page_step(const PageRun& run, uint64_t step);

// Lines [from, to) of what ctrsim prints for the run: line k is the trace
// line of configuration k; in a halted run, line steps + 1 is the verdict
// line. Lines past the end are left out.
void write_page_trace(const PageRun& run, uint64_t from, uint64_t to, Output& out);

// "ACCEPT", "REJECT" or "UNKNOWN" (no halt within the bound) for a run
// that has finished, and the same with why.
std::string run_outcome(const Run& run);
std::string run_verdict(const Machine& machine, const Run& run);
