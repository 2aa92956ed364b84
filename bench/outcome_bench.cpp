// The cost of looking for loops on runs that halt: a quiet run against the
// same run watched for a loop proof, on runs of many steps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "common/read_file.h"
#include "reader/load.h"
#include "machine/outcome.h"
#include "machine/simulator.h"

namespace {

std::string file_bytes(const std::string& path) {
    std::string bytes;
    if (!read_file(path.c_str(), bytes)) std::abort();
    return bytes;
}

struct Workload {
    Machine machine;
    std::string input;
};

// Each a of the doubling machine turns c1 = v into 2v + 1 with transitions
// that read nothing, in one state pair revisited at one input position.
const char* const doubling =
    "(#, a, *, =) -> (#m, =, +)\n(#m, , >, *) -> (#m2, -, +)\n(#m2, , *, *) -> (#m, =, +)\n"
    "(#m, , =, *) -> (#b, =, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n";

Workload load(const std::string& description, std::string input) {
    std::string ignored;
    Output quiet = string_output(ignored);
    Loaded loaded = load_from_bytes(description, {&quiet, &quiet, false});
    if (loaded.failure) std::abort();
    return {std::move(loaded.machine), std::move(input)};
}

// Workloads 0 to 2 go by the transition lists, 3 to 5 by the selection
// tables (without strides, which would take the doubling at once).
Workload workload(int which) {
    const std::string examples = EXAMPLES;
    Workload w = [&] {
        switch (which % 3) {
            case 0: return load(doubling, std::string(17, 'a'));
            case 1: return load(file_bytes(examples + "/anbn.ctr"), std::string(50000, 'a') + std::string(50000, 'b'));
            default:
                return load(file_bytes(examples + "/anb2n.ctr"), std::string(30000, 'a') + std::string(60000, 'b'));
        }
    }();
    if (which >= 3) build_selection(w.machine, false);
    return w;
}

const char* const names[] = {"doubling a^17",         "anbn a^50000 b^50000",         "anb2n a^30000 b^60000",
                             "doubling a^17, tables", "anbn a^50000 b^50000, tables", "anb2n a^30000 b^60000, tables"};

void BM_quiet_run(benchmark::State& state) {
    const Workload w = workload(static_cast<int>(state.range(0)));
    uint64_t steps = 0;
    for (auto _ : state) {
        const Run run = run_quietly(w.machine, w.input, no_step_bound);
        if (!run.halted) std::abort();
        steps += run.steps;
    }
    state.SetItemsProcessed(static_cast<int64_t>(steps));
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_quiet_run)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

void BM_watched_run(benchmark::State& state) {
    const Workload w = workload(static_cast<int>(state.range(0)));
    uint64_t steps = 0;
    for (auto _ : state) {
        Progress progress = start_progress(w.machine, w.input);
        if (advance_to_end(w.machine, progress, no_step_bound) == Verdict::loop) std::abort();
        steps += progress.run.steps;
    }
    state.SetItemsProcessed(static_cast<int64_t>(steps));
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_watched_run)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
