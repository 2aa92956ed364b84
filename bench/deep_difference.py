"""Time to DIFFERENT for pairs that differ only on strings far beyond the
prover's exploration (strings up to length 14): `ctrsim-check --reference
REF DESCRIPTION --prove`, the median of RUNS runs of the whole command (the
comparison up to length 10, the proof that fails, then the search by the
machines' own runs), with the length of the difference found and whether
it is known to be the shortest.

Run as: deep_difference.py CTRSIM-CHECK ROOT [RUNS]
"""
import os
import re
import sys

from prove_bench import timed

MACHINES = "tests/prove/machines"
PAIRS = [
    ("examples/anbn.ctr", "anbn_a12_first_b_not_counted.ctr"),
    ("examples/anbn.ctr", "anbn_and_a23b24.ctr"),
    ("examples/anbn.ctr", "anbn_but_a37b37.ctr"),
    (MACHINES + "/an_mod16.ctr", "an_mod32.ctr"),
    ("examples/anbn.ctr", "anbn_up_to_1000.ctr"),
    ("examples/equal_ab.ctr", "equal_ab_surplus_in_states.ctr"),
]


def main():
    program, root = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print("Differences beyond the proof's exploration, median of %d runs (seconds):" % runs)
    print("%-36s %-10s %8s %8s  %s" % ("description", "verdict", "seconds", "length", "shorter strings"))
    for reference, description in PAIRS:
        command = [program, "--reference", os.path.join(root, reference),
                   os.path.join(root, MACHINES, description), "--prove"]
        seconds, out = timed(command, runs)
        line = [l for l in out.stdout.decode().splitlines() if not l.startswith("detail: ")][-1] if out.stdout \
            else out.stderr.decode().strip()
        verdict = line.split(":")[0]
        found = re.search(r"; length (\d+)(, shortest|;)", line)
        length = found.group(1) if found else "-"
        shorter = "-" if not found else "none differs" if found.group(2) == ", shortest" else "not all checked"
        print("%-36s %-10s %8.3f %8s  %s" % (description, verdict, seconds, length, shorter))


if __name__ == "__main__":
    main()
