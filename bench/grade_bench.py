"""Figures of ctrsim-grade: a class of 500 submissions graded against a
reference on every string up to length 14 (32,767 strings over {a, b}) and
a tests file of 200 lines, with one job and with one job a core; and the
memory of the grading process and of the largest grading child for 100,
500 and 2,000 submissions.

Run as: grade_bench.py CTRSIM_GRADE EXAMPLES_DIR WORKDIR [RUNS]
The submissions are variants of the reference: the same language written
otherwise, and machines with one transition changed, dropped or added (which
loop, halt early or run long). The time with all cores is the best of RUNS
runs; the one with one job, a minute of steady work, of one.
"""
import os
import random
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "property"))
import generated_machines  # noqa: E402

MAX_LENGTH = 14
# equal_ab with the roles of c1 and c2 swapped: right, with other transitions
RIGHT = (b"(#, a, =, *) -> (#, =, +)\n(#, a, >, =) -> (#, -, =)\n"
         b"(#, b, *, =) -> (#, +, =)\n(#, b, =, >) -> (#, =, -)\n")


def make_class(examples, work, count):
    rng = random.Random(500)
    with open(os.path.join(examples, "equal_ab.ctr"), "rb") as f:
        records = generated_machines.parse(f.read())
    paths = generated_machines.write_class(rng, records, os.path.join(work, "class"), count, right=RIGHT)
    tests = os.path.join(work, "grade.tests")
    generated_machines.write_equal_ab_lines(rng, tests, 200, 40)
    return paths, tests


def hwm_kib(pid):
    """The peak resident set of a running process so far, in KiB."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def grade_once(command):
    """Wall seconds, the grading process's own peak resident set (its high
    water mark, sampled until it ends), that of the largest process of the
    grading (GNU time's, which covers the grading children), and the
    gradebook."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        run = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name] + command, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
        peak = 0
        out = b""
        while run.poll() is None:
            try:
                with open("/proc/%d/task/%d/children" % (run.pid, run.pid)) as f:
                    grading = [int(pid) for pid in f.read().split()]
            except OSError:
                grading = []
            for pid in grading:
                peak = max(peak, hwm_kib(pid))
            out += run.stdout.read1(1 << 20) if run.stdout else b""
        out += run.stdout.read()
        elapsed = time.perf_counter() - start
        if run.returncode not in (0, 1, 4):
            raise RuntimeError("%r: status %d" % (command[:6], run.returncode))
        largest = int(report.read().split()[-1])
    return elapsed, peak, largest, out


def main():
    grade, examples, work = sys.argv[1:4]
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    cores = len(os.sched_getaffinity(0))
    reference = os.path.join(examples, "equal_ab.ctr")
    paths, tests = make_class(examples, work, 2000)
    base = [grade, "--reference", reference, "--tests", tests, "--max-length", str(MAX_LENGTH)]

    rows = []
    times = {}
    books = set()
    for jobs in (1, cores):
        best = None
        for _ in range(runs if jobs != 1 else 1):
            elapsed, _, _, out = grade_once(base + ["--jobs", str(jobs)] + paths[:500])
            books.add(out)
            best = elapsed if best is None else min(best, elapsed)
        times[jobs] = best
        rows.append(("500 submissions, --jobs %d" % jobs, "%.2f s" % best,
                     "%.1f ms a submission%s" % (best / 500 * 1000, "" if jobs == 1 else " (target: under 10 s)")))
    rows.append(("speed-up with %d cores" % cores, "%.1fx" % (times[1] / times[cores]),
                 "the same gradebook: %s" % ("yes" if len(books) == 1 else "NO")))
    for count in (100, 500, 2000):
        _, peak, largest, out = grade_once(base + paths[:count])
        rows.append(("%d submissions: peak of the grading process" % count, "%.1f MiB" % (peak / 1024),
                     "of the largest of its processes %.1f MiB; gradebook of %d KiB" % (largest / 1024, len(out) // 1024)))

    width = max(len(r[0]) for r in rows)
    print("%-*s  %-10s  %s" % (width, "ctrsim-grade (all cores: best of %d)" % runs, "value", "note"))
    for name, value, note in rows:
        print("%-*s  %-10s  %s" % (width, name, value, note))


if __name__ == "__main__":
    main()
