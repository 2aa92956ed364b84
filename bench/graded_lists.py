"""Graded lists end to end: ctrsim-check DESCRIPTION LIST as a user runs it,
whole-program wall time and peak resident memory, for one or more built
binaries side by side (an older build first, say), runs alternating.

Run as: graded_lists.py DESCRIPTION WORKDIR RUNS CTRSIM_CHECK...
(for example: bench/graded_lists.py examples/anbn.ctr bench/work 5
old/ctrsim-check build/release/ctrsim-check)
The lists are 200,000 and 800,000 lines of 128-byte strings: every even
line a^64 b^64 (accept), every odd one 128 random bytes over {a, b}
(reject), with the words that examples/anbn.ctr gives them; or for
examples/anb2n.ctr, whose moves that read nothing make the loop watch
work, a^42 b^84 on the even lines. Each figure is the median
of RUNS runs, with the spread (lowest to highest).
"""
import os
import random
import statistics
import subprocess
import sys
import time

SIZES = (200000, 800000)
TIME = "/usr/bin/time"  # GNU time (Debian package time)


# The string of each even line, by the description's name: accepted.
ACCEPTED = {"anbn.ctr": b"a" * 64 + b"b" * 64, "anb2n.ctr": b"a" * 42 + b"b" * 84}


def make_list(path, lines, accepted):
    if os.path.exists(path):
        return
    rng = random.Random(lines)
    with open(path, "wb") as f:
        for i in range(lines):
            if i % 2 == 0:
                f.write(b"accept " + accepted + b"\n")
            else:
                f.write(b"reject " + bytes(rng.choice(b"ab") for _ in range(128)) + b"\n")


def run_once(command, expected, work):
    return run_checked(command, lambda got: got == expected, work)


def run_checked(command, good, work):
    """Wall time and peak RSS (KiB) of one run. GNU time reports the peak of
    the program itself: a fork of this interpreter would carry its memory."""
    out, rss = os.path.join(work, "run.out"), os.path.join(work, "run.rss")
    with open(out, "wb") as f:
        start = time.perf_counter()
        done = subprocess.run([TIME, "-f", "%M", "-o", rss] + command, stdout=f, stderr=subprocess.DEVNULL)
        elapsed = time.perf_counter() - start
    with open(out, "rb") as f:
        got = f.read()
    if done.returncode != 0 or not good(got):
        raise RuntimeError("%r: status %d, %r" % (command, done.returncode, got[-200:]))
    with open(rss) as f:
        return elapsed, int(f.read().split()[-1])


def main():
    description, work, runs, checks = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    os.makedirs(work, exist_ok=True)
    rows = []
    for lines in SIZES:
        path = os.path.join(work, "%s_%d.tests" % (os.path.basename(description), lines))
        make_list(path, lines, ACCEPTED[os.path.basename(description)])
        expected = b"%d passed, 0 failed\n" % lines
        times = {c: [] for c in checks}
        memory = {c: [] for c in checks}
        for _ in range(runs):
            for c in checks:  # alternating, so that a change in the machine's load falls on every binary
                elapsed, rss = run_once([c, description, path], expected, work)
                times[c].append(elapsed)
                memory[c].append(rss)
        for c in checks:
            rows.append((lines, c, statistics.median(times[c]), min(times[c]), max(times[c]),
                         statistics.median(memory[c]) / 1024))
    print("%-8s  %-44s  %-24s  %s" % ("lines", "binary", "time: median (spread)", "peak RSS, median"))
    for lines, c, median, low, high, rss in rows:
        print("%-8d  %-44s  %.3f s (%.3f-%.3f)     %.1f MB" % (lines, c[-44:], median, low, high, rss))
    for c in checks:
        small = next(r for r in rows if r[0] == SIZES[0] and r[1] == c)
        large = next(r for r in rows if r[0] == SIZES[1] and r[1] == c)
        print("%s: peak RSS at %d lines is %.2fx that at %d lines" % (c[-44:], SIZES[1], large[5] / small[5],
                                                                      SIZES[0]))
    if len(checks) > 1:
        first = next(r for r in rows if r[0] == SIZES[0] and r[1] == checks[0])
        for c in checks[1:]:
            row = next(r for r in rows if r[0] == SIZES[0] and r[1] == c)
            print("%s at %d lines: %.2fx the speed of %s" % (c[-44:], SIZES[0], first[2] / row[2], checks[0][-44:]))
    # The forms for tools, whose documents hold every case: peak memory, one run each.
    for form, good in (("json", lambda lines: lambda got: got.endswith(b'"totals": {"passed": %d, "failed": 0}\n}\n' % lines)),
                       ("junit", lambda lines: lambda got: b' tests="%d" failures="0"' % lines in got[:300])):
        for c in checks:
            try:
                peaks = [run_checked([c, description, os.path.join(work, "%s_%d.tests" % (os.path.basename(description), lines)),
                                      "--format", form],
                                     good(lines), work) for lines in SIZES]
            except RuntimeError:
                print("%s --format %s: not this build's" % (c[-44:], form))
                continue
            print("%s --format %s: %.1f s, %.1f MB at %d lines; %.1f s, %.1f MB at %d lines" % (
                c[-44:], form, peaks[0][0], peaks[0][1] / 1024, SIZES[0], peaks[1][0], peaks[1][1] / 1024, SIZES[1]))


if __name__ == "__main__":
    main()
