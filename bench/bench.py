"""Runs the workloads on the programs of one or two builds and prints a
table: for each figure the median of the runs, with their spread, side by
side. The runs alternate between the builds (new, old, new, old, ...), so
that other work on the machine falls on both alike.

Run as: bench.py WORKDIR EXAMPLES RUNS NAME=BUILD_DIR [NAME=BUILD_DIR]
A figure whose program a build lacks, or that the build's program cannot
run (an option it does not have), shows "-".
"""
import fcntl
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

STRINGS_18 = 2 ** 19 - 1  # over {a, b} up to length 18

# The same languages written otherwise: equal_ab with the roles of c1 and c2
# swapped, and a^n b^n with a state of its own for the first a.
VARIANTS = {
    "equal_ab": b"(#, a, =, *) -> (#, =, +)\n(#, a, >, =) -> (#, -, =)\n"
                b"(#, b, *, =) -> (#, +, =)\n(#, b, =, >) -> (#, =, -)\n",
    "anbn": b"(#, a, *, =) -> (#a, +, =)\n(#a, a, *, =) -> (#a, +, =)\n"
            b"(#a, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n",
}


class Failed(Exception):
    """The program of this build cannot run the workload."""


def wall(command, stdin=None, expect=None):
    """Wall seconds of one run of the command list; with `expect`, its
    standard output must be those bytes."""
    with open(stdin or os.devnull, "rb") as inp:
        start = time.perf_counter()
        done = subprocess.run(command, stdin=inp, stdout=subprocess.DEVNULL if expect is None else subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    if done.returncode != 0 or (expect is not None and done.stdout != expect):
        raise Failed()
    return elapsed


def peak_kib(command, stdin=None):
    """Peak resident set of one run, in KiB, from GNU time (Debian package
    `time`): a child of this interpreter would count the interpreter's own
    pages, which it holds until it runs the program."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin or os.devnull, "rb") as inp:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdin=inp,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode != 0:
            raise Failed()
        return int(report.read().split()[-1])


def through_pipe(command, pipe_size, stdin=None):
    """Wall seconds of `command | wc -c`, the pipe made `pipe_size` bytes
    (0: the system's default) before either end starts."""
    read_end, write_end = os.pipe()
    if pipe_size:
        fcntl.fcntl(write_end, 1031, pipe_size)  # F_SETPIPE_SZ
    with open(stdin or os.devnull, "rb") as inp:
        start = time.perf_counter()
        writer = subprocess.Popen(command, stdin=inp, stdout=write_end, stderr=subprocess.DEVNULL)
    os.close(write_end)
    reader = subprocess.Popen(["wc", "-c"], stdin=read_end, stdout=subprocess.DEVNULL)
    os.close(read_end)
    writer.wait()
    reader.wait()
    if writer.returncode != 0:
        raise Failed()
    return time.perf_counter() - start


def google_benchmark(binary, name_filter):
    """{benchmark name and label: real time} of one run of a Google Benchmark binary."""
    out = subprocess.run([binary, "--benchmark_format=json", "--benchmark_filter=" + name_filter],
                         capture_output=True, check=True).stdout
    return {(b["name"], b.get("label", "")): b["real_time"] for b in json.loads(out)["benchmarks"]}


class Table:
    def __init__(self, sides, runs):
        self.sides, self.runs, self.rows = sides, runs, []

    def figure(self, name, measure, unit="s", scale=1.0, runs=None, note=None, extra=()):
        """Runs `measure(build_dir)` alternately on the sides, and on the
        `extra` (label, argument) pairs, and adds a row; returns the medians
        by label (None where it could not run). `note(medians, cells)` makes
        the row's note."""
        if runs and runs != self.runs:
            name += " [%d runs]" % runs
        series = list(self.sides) + list(extra)
        values = {label: [] for label, _ in series}
        for _ in range(runs or self.runs):
            for label, build in series:
                if values[label] is None:
                    continue
                try:
                    values[label].append(measure(build))
                except (Failed, FileNotFoundError, subprocess.CalledProcessError, KeyError):
                    values[label] = None
        medians = {label: statistics.median(v) if v else None for label, v in values.items()}
        cells = {}
        for label, _ in series:
            v = values[label]
            if not v:
                cells[label] = "-"
            elif len(v) == 1:
                cells[label] = fmt(v[0] * scale, unit)
            else:
                cells[label] = "%s (%s-%s)" % (fmt(medians[label] * scale, unit), fmt(min(v) * scale, ""),
                                                fmt(max(v) * scale, ""))
        self.rows.append((name, [cells[label] for label, _ in self.sides], note(medians, cells) if note else ""))
        return medians

    def print(self):
        heads = ["figure (median of %d runs but where shown, spread)" % self.runs] + [label for label, _ in self.sides] + ["note"]
        rows = [[name] + cells + [note] for name, cells, note in self.rows]
        widths = [max(len(r[i]) for r in rows + [heads]) for i in range(len(heads) - 1)]
        for r in [heads] + rows:
            print("  ".join(c.ljust(w) for c, w in zip(r, widths)) + "  " + r[-1])


def fmt(value, unit):
    if unit == "KiB":
        return "%.0f%s" % (value, " KiB")
    text = "%.3g" % value if value < 1000 else "%.0f" % value
    return text + (" " + unit if unit else "")


def ratio_note(medians, sides, what="old / new"):
    new, old = (medians.get(label) for label, _ in sides[:2]) if len(sides) > 1 else (None, None)
    return "%s %.2f" % (what, old / new) if new and old else ""


def main():
    work, examples, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sides = [tuple(arg.split("=", 1)) for arg in sys.argv[4:]]
    table = Table(sides, runs)
    w = lambda name: os.path.join(work, name)
    prog = lambda build, name: os.path.join(build, name)
    vs_old = lambda m, cells=None: ratio_note(m, sides)

    # The trace of the doubling machine, as a user pipes it on, against cat
    # of the same bytes (the floor).
    saved = w("doubling.out")
    with open(saved, "wb") as out:
        subprocess.run([prog(sides[0][1], "ctrsim"), w("doubling.ctr")], stdin=open(w("doubling.in"), "rb"),
                       stdout=out, check=True)
    with open(saved, "rb") as f:
        lines = sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))
    size = os.path.getsize(saved)
    for pipe, label in ((1 << 20, "a pipe of 1 MiB"), (0, "a default pipe")):
        def trace(build, pipe=pipe):
            if build is None:
                return through_pipe(["cat", saved], pipe)
            return through_pipe([prog(build, "ctrsim"), w("doubling.ctr")], pipe, w("doubling.in"))
        def against_cat(m, cells, pipe=pipe):
            ratios = ["%s / cat %.2f" % (l, m[l] / m["cat"]) for l, _ in sides if m.get(l) and m.get("cat")]
            return "cat %s; %s (target <= %s)" % (cells["cat"], ", ".join(ratios), "1.1" if pipe else "1.0")
        table.figure("trace, %d lines (%.0f MB), through %s into wc -c" % (lines, size / 1e6, label), trace,
                     extra=[("cat", None)], note=against_cat, runs=3 * runs)
    table.figure("trace into /dev/null",
                 lambda b: wall([prog(b, "ctrsim"), w("doubling.ctr")], w("doubling.in")) if b else wall(["cat", saved]),
                 extra=[("cat", None)],
                 note=lambda m, cells: "; ".join(
                     n for n in (vs_old(m), "%.3g lines/s (new)" % (lines / m[sides[0][0]]) if m[sides[0][0]] else "",
                                 "cat %s" % cells["cat"]) if n))
    os.remove(saved)

    # A graded list, as a course would run it: 128-byte strings.
    for n in (200000, 800000):
        table.figure("graded list of %d lines, time" % n,
                     lambda b: wall([prog(b, "ctrsim-check"), os.path.join(examples, "anbn.ctr"), w("graded%d.txt" % n)]),
                     runs=runs if n == 200000 else max(1, runs // 2), note=vs_old)
        table.figure("graded list of %d lines, peak memory" % n,
                     lambda b: peak_kib([prog(b, "ctrsim-check"), os.path.join(examples, "anbn.ctr"),
                                         w("graded%d.txt" % n)]),
                     unit="KiB", runs=1, note=vs_old)

    # Two machines compared on every string over {a, b} up to length 18.
    done = b"no difference on %d strings up to length 18\n" % STRINGS_18
    for name, variant in VARIANTS.items():
        path = w(name + "_variant.ctr")
        with open(path, "wb") as f:
            f.write(variant)
        for extra, how in (([], "shared prefixes"), (["--no-prefix-sharing"], "every string from the start")):
            command = lambda b: ([prog(b, "ctrsim-check"), "--reference", os.path.join(examples, name + ".ctr"),
                                  path, "--alphabet", "ab", "--max-length", "18"] + extra)
            table.figure("%s against a variant up to length 18, %s" % (name, how),
                         lambda b: wall(command(b), expect=done), note=vs_old)

    micro_figures(table, sides, work, runs)
    table.print()


def micro_figures(table, sides, work, runs):
    w = lambda name: os.path.join(work, name)
    prog = lambda build, name: os.path.join(build, name)
    vs_old = lambda m, cells=None: ratio_note(m, sides)

    # Formatting one trace line, ours against snprintf.
    fmt_line = lambda name: lambda b: google_benchmark(prog(b, "format_bench"), name)[(name, "")]
    snprintf = table.figure("format one trace line, snprintf", fmt_line("BM_snprintf_trace_line"), unit="ns")
    table.figure("format one trace line, ours", fmt_line("BM_format_trace_line"), unit="ns",
                 note=lambda m, _: ", ".join("%s %.1fx faster than snprintf" % (l, snprintf[l] / m[l])
                                          for l, _ in sides if m.get(l) and snprintf.get(l)))

    # Loading, with empty standard input. Start-up is measured on a one-line
    # description; loads of a few milliseconds are taken less that.
    many = max(runs, 11)
    startup = table.figure("start-up", lambda b: wall([prog(b, "ctrsim"), w("select_small.ctr")]), unit="ms",
                           scale=1e3, runs=many, note=vs_old)
    table.figure("start-up, peak memory", lambda b: peak_kib([prog(b, "ctrsim"), w("select_small.ctr")]),
                 unit="KiB", runs=1)
    for stem, sizes in (("chain", (10**4, 10**5, 10**6)), ("lettered", (10**4, 10**6)), ("wide", (10**6,))):
        for n in sizes:
            path = w("%s%d.ctr" % (stem, n))
            table.figure("load %s of %d lines, less start-up" % (stem, n),
                         lambda b: (wall([prog(b, "ctrsim"), path]) - startup[label_of(sides, b)]) / n,
                         unit="ns/line", scale=1e9, runs=many if n < 10**6 else runs, note=vs_old)
            if n == 10**6:
                table.figure("load %s of %d lines, peak memory" % (stem, n),
                             lambda b: peak_kib([prog(b, "ctrsim"), path]), unit="KiB", runs=1,
                             note=lambda m, _: vs_old(m) + (" (target <= 28 MB)" if stem == "wide" else ""))

    # A step in a state with 1,004 transitions against one with 4.
    with open(w("select.in"), "rb") as f:
        steps = f.read().count(b"z")  # each z is read by one step
    for name, label in (("select_small", "4"), ("select_big", "1004")):
        table.figure("trace step, state with %s transitions" % label,
                     lambda b: wall([prog(b, "ctrsim"), w(name + ".ctr")], w("select.in")) / steps, unit="ns",
                     scale=1e9, note=vs_old)

    # Quiet runs: the transition lists, the selection tables, and strides.
    def quiet(machine, text, mode):
        def measure(b):
            out = subprocess.run([prog(b, "quiet_bench"), machine, text, mode], capture_output=True, text=True,
                                 check=True).stdout
            return out
        return measure
    with open(w("select.in"), "rb") as f, open(w("select_quiet.in"), "wb") as g:
        g.write(b"".join(f.readlines()[:20000]))
    ns_a_step = lambda out: float(out.split(", ")[1].split()[0])
    for name, label in (("select_small", "4 transitions"), ("select_big", "1004 transitions")):
        for mode in ("plain", "select", "stride"):
            table.figure("quiet step, %s, %s" % (label, mode),
                         lambda b: ns_a_step(quiet(w(name + ".ctr"), w("select_quiet.in"), mode)(b)), unit="ns",
                         note=vs_old)
    doubling = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "doubling.ctr")
    for n, mode in ((24, "plain"), (24, "select"), (24, "stride"), (60, "stride")):
        with open(w("a%d.in" % n), "wb") as f:
            f.write(b"a" * n + b"\n")
        def per_run(b):
            start = time.perf_counter()
            out = quiet(doubling, w("a%d.in" % n), mode)(b)
            return (time.perf_counter() - start) / int(out.split(" rounds")[0].split()[-1])
        table.figure("quiet run of the doubling machine, a^%d, %s" % (n, mode), per_run, unit="ms", scale=1e3,
                     note=lambda m, _: vs_old(m) + (" (target < 50 ms)" if n == 60 else ""))

    # The loop watch on long runs that halt: watched against quiet.
    def watch_cost(b):
        times = google_benchmark(prog(b, "outcome_bench"), ".")
        return {label: times[(n.replace("quiet", "watched"), label)] / t - 1
                for (n, label), t in times.items() if n.startswith("BM_quiet_run")}
    costs = {label: [] for label, _ in sides}
    for _ in range(max(1, runs // 2)):
        for label, b in sides:
            try:
                costs[label].append(watch_cost(b))
            except (FileNotFoundError, subprocess.CalledProcessError, KeyError):
                pass
    for workload in sorted(costs[sides[0][0]][0]) if costs[sides[0][0]] else []:
        cells = []
        for label, _ in sides:
            v = [c[workload] * 100 for c in costs[label] if workload in c]
            cells.append("%+.1f %% (%+.1f-%+.1f)" % (statistics.median(v), min(v), max(v)) if v else "-")
        table.rows.append(("loop watch on a halting run, %s" % workload, cells, "target: under 10 %"))


def label_of(sides, build):
    return next(label for label, b in sides if b == build)


if __name__ == "__main__":
    main()
