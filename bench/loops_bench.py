"""The time ctrsim-check takes to decide runs that go on for ever, and runs
that only look as if they did, with one or two builds side by side: the
median of RUNS runs of the whole command, and the outcome it reports. Then
the time of ctrsim-check on every example machine against its own strings
(examples/*.txt as accept lines, the verdicts aside) and against itself up
to length 10, which halt: what looking for loops costs where there are
none.

Run as: loops_bench.py EXAMPLES RUNS NAME=CTRSIM_CHECK [NAME=CTRSIM_CHECK]
"""
import glob
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

DOUBLE = (b"(#, , =, =) -> (#a, +, =)\n(#a, a, >, =) -> (#d, =, =)\n(#d, , >, *) -> (#d2, -, +)\n"
          b"(#d2, , *, *) -> (#d, =, +)\n(#d, , =, *) -> (#back, =, =)\n(#back, , *, >) -> (#back, +, -)\n"
          b"(#back, , *, =) -> (#a, =, =)\n")


def rounds_of(n):
    """c1 doubled by n rounds in states of their own, then drained."""
    text = b"(#, , =, =) -> (#g0, +, =)\n"
    for i in range(n):
        g, nx = b"#g%d" % i, b"#g%d" % (i + 1)
        text += (b"(%s, , >, *) -> (%sx, -, +)\n(%sx, , *, *) -> (%s, =, +)\n(%s, , =, *) -> (%sb, =, =)\n"
                 b"(%sb, , *, >) -> (%sb, +, -)\n(%sb, , *, =) -> (%s, =, =)\n" % ((g,) * 9 + (nx,)))
    return text + b"(#g%d, , >, *) -> (#g%d, -, =)\n" % (n, n)


DRAIN_16 = (b"(#a, , >, =) -> (#p, =, =)\n(#p, , >, *) -> (#p1, -, =)\n" +
            b"".join(b"(#p%d, , *, *) -> (#p%d, =, =)\n" % (i, i + 1) for i in range(1, 15)) +
            b"(#p15, , *, *) -> (#p, =, =)\n(#p, , =, *) -> (#p, =, =)\n")
GROWING = b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n"
PING_PONG = (b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, =, +)\n(#b, , *, >) -> (#b, +, -)\n"
             b"(#b, , *, =) -> (#, +, =)\n")
NESTED = (b"(#, , *, *) -> (#up, =, +)\n(#up, , *, >) -> (#up, +, -)\n(#up, , *, =) -> (#down, =, =)\n"
          b"(#down, , >, *) -> (#down, -, +)\n(#down, , =, *) -> (#, =, =)\n")

# (name, machine, string, step bound)
RUNS = [
    ("one-move loop from step 655,403", DOUBLE + DRAIN_16, b"a" * 15, "1000000"),
    ("one-move loop after 2^30 steps", DOUBLE + b"(#a, , >, =) -> (#l, =, =)\n(#l, , *, *) -> (#l, =, =)\n",
     b"a" * 28, "100000000000"),
    ("two moves, a zero test changing, after 2^30 steps",
     DOUBLE + b"(#a, , >, =) -> (#z, =, =)\n(#z, , >, *) -> (#z, -, =)\n(#z, , =, *) -> (#u, +, =)\n"
     b"(#u, , >, *) -> (#z, -, =)\n", b"a" * 28, "100000000000"),
    ("a counter through zero, one more each round", GROWING, b"", "1000000"),
    ("ping-pong between the counters", PING_PONG, b"", "1000000"),
    ("nested rounds", NESTED, b"", "1000000"),
    ("trap: doubled 40 times, then drained", rounds_of(40), b"", "1000000"),
    ("trap: the same, bound 10^12", rounds_of(40), b"", "1000000000000"),
]


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, capture_output=True, timeout=600)
    return time.perf_counter() - start, done


def median_run(command, runs):
    times, done = [], None
    for _ in range(runs):
        took, done = timed(command)
        times.append(took)
    return statistics.median(times), done


def outcome_of(done):
    case = json.loads(done.stdout.decode("latin-1"))["cases"][0]
    if case["outcome"] != "LOOP":
        return case["outcome"]
    loop = case["loop"]
    if loop.get("closed_set") is not None:
        return "LOOP, closed set from step %d" % loop["from_step"]
    return "LOOP from step %d, period %d" % (loop["from_step"], loop["period"])


def main():
    examples, runs = sys.argv[1], int(sys.argv[2])
    builds = [arg.split("=", 1) for arg in sys.argv[3:]]
    with tempfile.TemporaryDirectory() as work:
        machine, tests = os.path.join(work, "m.ctr"), os.path.join(work, "t.tests")
        print("%-52s" % "run" + "".join("%-10s %-42s" % (name, "outcome") for name, _ in builds))
        for name, text, string, bound in RUNS:
            with open(machine, "wb") as f:
                f.write(text)
            with open(tests, "wb") as f:
                f.write(b"reject " + string + b"\n")
            row = "%-52s" % name
            for _, check in builds:
                took, done = median_run([check, machine, tests, "--format", "json", "--max-steps", bound], runs)
                row += "%-10s %-42s" % ("%.3f s" % took, outcome_of(done))
            print(row, flush=True)
        print()
        print("%-52s" % "examples, halting runs" + "".join("%-12s" % name for name, _ in builds))
        for path in sorted(glob.glob(os.path.join(examples, "*.ctr"))):
            base = os.path.basename(path)[:-4]
            lines = os.path.join(examples, base + ".txt")
            with open(lines, "rb") as f, open(tests, "wb") as out:
                for line in f.read().split(b"\n"):
                    if line and not line.startswith((b" ", b'"')):
                        out.write(b"accept " + line + b"\n")
            for what, command in (("tests", [path, tests]),
                                  ("itself up to length 10", ["--reference", path, path])):
                row = "%-52s" % ("%s, %s" % (base, what))
                for _, check in builds:
                    took, _ = median_run([check] + command, runs)
                    row += "%-12s" % ("%.4f s" % took)
                print(row, flush=True)


if __name__ == "__main__":
    main()
