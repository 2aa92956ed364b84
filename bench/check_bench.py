"""Figures of ctrsim-check: strings per second of a comparison with a
reference over {a, b} up to length 18, with shared prefixes and without,
and the cost of looking for loops on runs that halt.

Run as: check_bench.py CTRSIM_CHECK OUTCOME_BENCH EXAMPLES_DIR WORKDIR [RUNS]
Other work on the machine only ever slows a run down, so each figure is the
best of RUNS runs.
"""
import json
import os
import subprocess
import sys
import time

STRINGS = 2 ** 19 - 1  # over {a, b} up to length 18

# The same languages written otherwise: equal_ab with the roles of c1 and c2
# swapped, and a^n b^n with a state of its own for the first a.
VARIANTS = {
    "equal_ab": b"(#, a, =, *) -> (#, =, +)\n(#, a, >, =) -> (#, -, =)\n"
                b"(#, b, *, =) -> (#, +, =)\n(#, b, =, >) -> (#, =, -)\n",
    "anbn": b"(#, a, *, =) -> (#a, +, =)\n(#a, a, *, =) -> (#a, +, =)\n"
            b"(#a, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n",
}


def best_wall(runs, command):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, capture_output=True)
        elapsed = time.perf_counter() - start
        if done.returncode != 0 or done.stdout != b"no difference on %d strings up to length 18\n" % STRINGS:
            raise RuntimeError("%r: status %d, %r" % (command, done.returncode, done.stdout[:300]))
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    check, outcome_bench, examples, work = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    os.makedirs(work, exist_ok=True)
    rows = []
    for name, variant in VARIANTS.items():
        path = os.path.join(work, name + "_variant.ctr")
        with open(path, "wb") as f:
            f.write(variant)
        command = [check, "--reference", os.path.join(examples, name + ".ctr"), path, "--alphabet", "ab",
                   "--max-length", "18"]
        shared = best_wall(runs, command)
        plain = best_wall(runs, command + ["--no-prefix-sharing"])
        rows += [("%s vs variant, %d strings, shared prefixes" % (name, STRINGS), "%.3f s" % shared,
                  "%.3g strings/s (target: under 1 s)" % (STRINGS / shared)),
                 ("%s vs variant, %d strings, every string from the start" % (name, STRINGS), "%.3f s" % plain,
                  "%.3g strings/s, %.1fx slower" % (STRINGS / plain, plain / shared))]

    out = subprocess.run([outcome_bench, "--benchmark_format=json", "--benchmark_repetitions=%d" % max(runs, 10),
                          "--benchmark_enable_random_interleaving=true"],
                         capture_output=True, check=True)
    best = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") == "iteration":
            key = (b["run_name"].split("/")[0], b["label"])
            best[key] = min(best.get(key, b["real_time"]), b["real_time"])
    for (kind, label), quiet in sorted(best.items()):
        if kind != "BM_quiet_run":
            continue
        watched = best[("BM_watched_run", label)]
        rows.append(("loop watch on a halting run, %s" % label, "%+.1f %%" % ((watched / quiet - 1) * 100),
                     "%.0f us against %.0f us (target: under 10 %%)" % (watched, quiet)))

    width = max(len(r[0]) for r in rows)
    print("%-*s  %-10s  %s" % (width, "figure (best of %d)" % runs, "value", "note"))
    for name, value, note in rows:
        print("%-*s  %-10s  %s" % (width, name, value, note))


if __name__ == "__main__":
    main()
