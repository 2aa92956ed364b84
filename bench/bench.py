"""Runs the workloads and prints a table of medians.

Run as: bench.py CTRSIM FORMAT_BENCH WORKDIR [RUNS]
"""
import fcntl
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def wall(command, stdin=None):
    """Wall seconds of one run; a string is run by the shell, a list directly."""
    with open(stdin or os.devnull, "rb") as inp:
        start = time.perf_counter()
        subprocess.run(command, stdin=inp, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       shell=isinstance(command, str), check=True)
        return time.perf_counter() - start


def peak_kib(command, stdin=None):
    """Peak resident set of one run of the command list, in KiB."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin or os.devnull, "rb") as inp:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdin=inp,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def through_pipe(command, pipe_size, stdin=None):
    """Wall seconds of `command | wc -c`, the pipe made `pipe_size` bytes
    (0: the system's default) before either end starts."""
    read_end, write_end = os.pipe()
    if pipe_size:
        fcntl.fcntl(write_end, 1031, pipe_size)  # F_SETPIPE_SZ
    with open(stdin or os.devnull, "rb") as inp:
        start = time.perf_counter()
        writer = subprocess.Popen(command, stdin=inp, stdout=write_end)
    os.close(write_end)
    reader = subprocess.Popen(["wc", "-c"], stdin=read_end, stdout=subprocess.DEVNULL)
    os.close(read_end)
    writer.wait()
    reader.wait()
    return time.perf_counter() - start


def median_of(runs, command, stdin=None):
    return statistics.median(wall(command, stdin) for _ in range(runs))


def main():
    ctrsim, format_bench, work = sys.argv[1], sys.argv[2], sys.argv[3]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    w = lambda name: os.path.join(work, name)
    rows = []

    # Trace throughput against cat of the same output.
    saved = w("doubling.out")
    with open(saved, "wb") as out:
        subprocess.run([ctrsim, w("doubling.ctr")], stdin=open(w("doubling.in"), "rb"), stdout=out, check=True)
    with open(saved, "rb") as f:
        lines = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
    sim = "%s %s < %s" % (ctrsim, w("doubling.ctr"), w("doubling.in"))
    t_null = median_of(runs, sim + " > /dev/null")
    c_null = median_of(runs, "cat %s > /dev/null" % saved)
    pipe_rows = []
    for size, label in ((0, "default pipe"), (1 << 20, "pipe of 1 MiB")):
        t = statistics.median(through_pipe([ctrsim, w("doubling.ctr")], size, w("doubling.in")) for _ in range(runs))
        c = statistics.median(through_pipe(["cat", saved], size) for _ in range(runs))
        pipe_rows.append(("trace wall time, %s to wc -c" % label, "%.3f s" % t,
                          "cat %.3f s, ratio %.2f (target <= 1.3)" % (c, t / c)))
    os.remove(saved)
    rows += [
        ("trace lines", "%d" % lines, ""),
        ("trace lines per second (/dev/null)", "%.3g" % (lines / t_null), ""),
        ("trace wall time, /dev/null", "%.3f s" % t_null, "cat %.3f s, ratio %.2f" % (c_null, t_null / c_null)),
    ] + pipe_rows

    # Formatting one trace line.
    if format_bench and os.path.exists(format_bench):
        out = subprocess.run([format_bench, "--benchmark_format=json", "--benchmark_repetitions=%d" % runs,
                              "--benchmark_report_aggregates_only=true"], capture_output=True, check=True)
        medians = {b["run_name"]: b["real_time"] for b in json.loads(out.stdout)["benchmarks"]
                   if b.get("aggregate_name") == "median"}
        ours, theirs = medians.get("BM_format_trace_line"), medians.get("BM_snprintf_trace_line")
        rows.append(("format one trace line, snprintf", "%.1f ns" % theirs, ""))
        if ours:
            rows.append(("format one trace line, ours", "%.1f ns" % ours,
                         "%.1fx faster (target >= 5)" % (theirs / ours)))

    # Loading, with empty standard input; the start-up of the process is
    # measured on a one-line description and taken off. Loads of a few
    # milliseconds are at the mercy of the machine's other work, which only
    # ever slows a run down, so these figures are the best of many runs.
    many, some = max(runs, 21), max(runs, 9)
    best = lambda n, command: min(wall(command) for _ in range(n))
    startup = best(many, [ctrsim, w("select_small.ctr")])
    rows.append(("start-up, best of %d" % many, "%.2f ms" % (startup * 1e3),
                 "peak %d KiB" % peak_kib([ctrsim, w("select_small.ctr")])))
    per_line = {}
    for n in (10**4, 10**5, 10**6):
        t = best(many if n < 10**6 else some, [ctrsim, w("chain%d.ctr" % n)]) - startup
        per_line[n] = t / n
        rows.append(("load chain of %d lines, best" % n, "%.1f ns/line" % (t / n * 1e9),
                     "peak %d KiB" % peak_kib([ctrsim, w("chain%d.ctr" % n)])))
    rows.append(("load per line, 10^6 / 10^4", "%.2f" % (per_line[10**6] / per_line[10**4]), "target <= 1.5"))
    # Names without a number are scattered over the registry's index.
    for n in (10**4, 10**6):
        t = best(many if n < 10**6 else some, [ctrsim, w("lettered%d.ctr" % n)]) - startup
        per_line[n] = t / n
        rows.append(("load lettered chain of %d lines, best" % n, "%.1f ns/line" % (t / n * 1e9), ""))
    rows.append(("load per line, lettered, 10^6 / 10^4", "%.2f" % (per_line[10**6] / per_line[10**4]), ""))
    t = best(some, [ctrsim, w("wide1000000.ctr")]) - startup
    rss = peak_kib([ctrsim, w("wide1000000.ctr")])
    rows.append(("load 10^6 lines over 1000 states, best", "%.1f ns/line" % (t / 1e6 * 1e9),
                 "peak %d KiB = %.1f MB (target <= 28 MB)" % (rss, rss * 1024 / 1e6)))

    # Selection: 1,004 transitions against 4, the same steps.
    with open(w("select.in"), "rb") as f:
        steps = f.read().count(b"z")  # each z is read by one step
    t_big = median_of(runs, [ctrsim, w("select_big.ctr")], w("select.in"))
    t_small = median_of(runs, [ctrsim, w("select_small.ctr")], w("select.in"))
    rows += [
        ("step, state with 1004 transitions", "%.1f ns" % (t_big / steps * 1e9), ""),
        ("step, state with 4 transitions", "%.1f ns" % (t_small / steps * 1e9),
         "ratio %.2f (target <= 1.5)" % (t_big / t_small)),
    ]

    # Quiet runs: the transition lists, the selection tables, and strides.
    quiet = os.path.join(os.path.dirname(format_bench), "quiet_bench")
    if os.path.exists(quiet):
        def quiet_ns(machine, text, mode):
            """Nanoseconds a step and the run's own report, best of the runs."""
            best = None
            for _ in range(max(3, runs // 2)):
                out = subprocess.run([quiet, machine, text, mode], capture_output=True, text=True, check=True).stdout
                ns = float(out.split(", ")[1].split()[0])
                best = (ns, out) if best is None or ns < best[0] else best
            return best
        with open(w("select.in"), "rb") as f, open(w("select_quiet.in"), "wb") as g:
            g.write(b"".join(f.readlines()[:20000]))
        for name, label in (("select_small", "4 transitions"), ("select_big", "1004 transitions")):
            plain = quiet_ns(w(name + ".ctr"), w("select_quiet.in"), "plain")[0]
            for mode in ("select", "stride"):
                ns = quiet_ns(w(name + ".ctr"), w("select_quiet.in"), mode)[0]
                rows.append(("quiet step, %s, %s" % (label, mode), "%.2f ns" % ns,
                             "lists %.2f ns, %.2fx (target >= 3)" % (plain, plain / ns)))
        doubling = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "doubling.ctr")
        for n, mode in ((24, "plain"), (24, "select"), (24, "stride"), (60, "stride")):
            with open(w("a%d.in" % n), "wb") as f:
                f.write(b"a" * n + b"\n")
            start = time.perf_counter()
            out = subprocess.run([quiet, doubling, w("a%d.in" % n), mode], capture_output=True, text=True,
                                 check=True).stdout
            rounds = int(out.split(" rounds")[0].split()[-1])
            per_run = (time.perf_counter() - start) / rounds
            report = out.split("last: ")[1].strip()
            rows.append(("doubling machine, a^%d, %s" % (n, mode), "%.3g ms a run" % (per_run * 1e3),
                         report + (" (target < 50 ms)" if n == 60 else "")))

    width = max(len(r[0]) for r in rows)
    print("%-*s  %-16s  %s" % (width, "figure (median of %d)" % runs, "value", "note"))
    for name, value, note in rows:
        print("%-*s  %-16s  %s" % (width, name, value, note))


if __name__ == "__main__":
    main()
