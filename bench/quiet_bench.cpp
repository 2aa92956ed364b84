// quiet_bench MACHINE INPUT MODE: runs every line of INPUT through MACHINE
// without a trace, again and again for at least half a second, and prints
// the steps taken and the time a step took. MODE is "plain" (the transition
// lists), "select" (the selection tables) or "stride" (tables and strides).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "reader/load.h"
#include "machine/simulator.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: quiet_bench MACHINE INPUT plain|select|stride\n", stderr);
        return 2;
    }
    Machine machine = load_or_exit(argv[1]);
    const std::string mode = argv[3];
    if (mode != "plain") build_selection(machine, mode == "stride");
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    uint64_t steps = 0, rounds = 0;
    double seconds = 0;
    Run last{};
    do {
        for (const std::string& line : lines) {
            last =
                mode == "plain" ? run_plainly(machine, line, no_step_bound) : run_quietly(machine, line, no_step_bound);
            steps += last.steps;
        }
        ++rounds;
        seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < 0.5);
    std::printf("%llu steps in %.6f s, %.3f ns a step, %llu rounds; last: %s, c1 = %llu, steps %llu\n",
                static_cast<unsigned long long>(steps), seconds, seconds * 1e9 / static_cast<double>(steps),
                static_cast<unsigned long long>(rounds), last.accepted ? "ACCEPT" : "REJECT",
                static_cast<unsigned long long>(last.end.c1), static_cast<unsigned long long>(last.steps));
    return 0;
}
