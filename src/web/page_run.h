// A run that the page steps through. Only every checkpoint_every-th
// configuration is kept; any configuration or stretch of the trace is made
// again from the checkpoint before it, so a run of millions of steps costs
// little memory and each request a bounded number of steps. The run ends as
// ctrsim-check's runs do: it halts, is proven to loop, or reaches the bound.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/output.h"
#include "machine/outcome.h"

constexpr uint64_t checkpoint_every = 4096;

// The longest string that ctrsim runs as one: it reads at most 128 bytes of
// a line at a time.
constexpr std::size_t max_page_input = 128;

struct PageRun {
    std::shared_ptr<const Machine> machine;
    std::unique_ptr<const std::string> input;  // the string run; configurations point into it
    uint64_t max_steps = 0;
    std::vector<Configuration> checkpoints;  // configuration k * checkpoint_every
    Progress progress;                       // where the run stands, and its loop watch
    // Once finished: its outcome. A loop's run ends at the first return of
    // the earliest repeating stretch, as ctrsim-check reports it.
    std::optional<Outcome> outcome;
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

// The steps of the run so far, or of the whole run once it has finished.
uint64_t page_steps(const PageRun& run);

// Configuration `step` (at most page_steps(run)) of a run.
PageStep page_step(const PageRun& run, uint64_t step);

// Lines [from, to) of what ctrsim prints for the run: line k is the trace
// line of configuration k; in a halted run, line steps + 1 is the verdict
// line. Lines past the end are left out.
void write_page_trace(const PageRun& run, uint64_t from, uint64_t to, Output& out);
