// Formatting one trace line: ours against snprintf with the same format.
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdio>

#include "machine/trace_format.h"

namespace {

// Times format_trace_line and snprintf writing the same trace line, in two loops alike but for
// that call. The counter passes through 0 to 1023, so it takes one to four digits.
const char* const name = "#m2";
const char* const unread = "aaaaaaa";

void BM_format_trace_line(benchmark::State& state) {
    char line[256];
    uint64_t c1 = 0;
    for (auto _ : state) {
        char* end = format_trace_line(line, name, unread, c1 & 1023, 42);
        benchmark::DoNotOptimize(end);
        // Makes the bytes in line count as used, so that storing them is not optimised away.
        benchmark::ClobberMemory();
        ++c1;
    }
}
BENCHMARK(BM_format_trace_line);

void BM_snprintf_trace_line(benchmark::State& state) {
    char line[256];
    uint64_t c1 = 0;
    for (auto _ : state) {
        int n = std::snprintf(line, sizeof line, "%16s, %20s, %3" PRIu64 ", %3" PRIu64 "\n", name, unread, c1 & 1023,
                              uint64_t{42});
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
        ++c1;
    }
}
BENCHMARK(BM_snprintf_trace_line);

}  // namespace

BENCHMARK_MAIN();
