// The loop watch's cost on short runs, as graded lists make them: a run of
// 128 bytes watched for a loop proof (run_to_outcome, what ctrsim-check
// does) against the same run unwatched (run_quietly), by the tables.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "common/read_file.h"
#include "machine/outcome.h"
#include "machine/simulator.h"
#include "reader/load.h"

namespace {

struct Workload {
    Machine machine;
    std::string input;
};

// anbn reads at every step, so it needs no watch; anb2n's moves that read
// nothing form a cycle, so its runs are watched.
Workload workload(int which) {
    const std::string path = std::string(EXAMPLES) + (which == 0 ? "/anbn.ctr" : "/anb2n.ctr");
    std::string bytes;
    if (!read_file(path.c_str(), bytes)) std::abort();
    std::string ignored;
    Output quiet = string_output(ignored);
    Loaded loaded = load_from_bytes(bytes, {&quiet, &quiet, false});
    if (loaded.failure) std::abort();
    build_selection(loaded.machine);
    return {std::move(loaded.machine),
            which == 0 ? std::string(64, 'a') + std::string(64, 'b') : std::string(42, 'a') + std::string(84, 'b')};
}

const char* const names[] = {"anbn a^64 b^64", "anb2n a^42 b^84"};

void BM_short_quiet(benchmark::State& state) {
    const Workload w = workload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Run run = run_quietly(w.machine, w.input, 1000000);
        if (!run.accepted) std::abort();
        benchmark::DoNotOptimize(run);
    }
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_short_quiet)->DenseRange(0, 1)->Unit(benchmark::kNanosecond);

void BM_short_watched(benchmark::State& state) {
    const Workload w = workload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Outcome outcome = run_to_outcome(w.machine, w.input, 1000000);
        if (outcome.verdict != Verdict::accept) std::abort();
        benchmark::DoNotOptimize(outcome);
    }
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_short_watched)->DenseRange(0, 1)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
