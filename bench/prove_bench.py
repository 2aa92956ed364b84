"""Time to prove each example against its version under examples/rewritten/:
`ctrsim-check --reference EXAMPLE REWRITTEN --prove --max-length 0`, so that
nearly all of the time is the proof (its search, the weakening with Z3, the
certificate's own check), the median of RUNS runs, beside the same command
without --prove (loading and start-up); then pairs of tests/prove/machines
whose invariants need bounds on one counter, larger coefficients,
congruences of larger moduli or incongruences, and pairs that are not
proven.

Run as: prove_bench.py CTRSIM-CHECK ROOT [RUNS]
"""
import os
import re
import statistics
import subprocess
import sys
import time

EXAMPLES = ["anbn", "anb2n", "anbncn", "parentheses", "an_bm_n_le_m", "equal_ab", "even_a", "doubling"]
ALPHABET = {"even_a": "ab"}  # its description's comment: over the letters a and b
OTHERS = [("examples/anbn.ctr", "tests/prove/machines/anbn_but_a6b6.ctr")] + [
    ("tests/prove/machines/%s.ctr" % reference, "tests/prove/machines/%s.ctr" % description)
    for reference, description in [("an_bm_m_le_3n", "an_bm_m_le_3n_counting_both"),
                                   ("an_bm_m_le_3n_counting_both", "an_bm_m_le_3n"),
                                   ("an_ge_6_by_states", "an_ge_6"), ("an_b_n_le_5_counted_twice", "an_b_n_le_5"),
                                   ("an_mod5", "an_mod5_by_states"), ("an_mod5_by_states", "an_mod5"),
                                   ("an_mod7_by_states", "an_mod7"), ("an_mod16", "an_mod16_by_states"),
                                   ("an_mod16_by_states", "an_mod16"), ("a3_by_states", "a3_counted")]]


def timed(command, runs):
    times, out = [], None
    for _ in range(runs):
        start = time.perf_counter()
        out = subprocess.run(command, capture_output=True, timeout=300)
        times.append(time.perf_counter() - start)
    return statistics.median(times), out


def row(program, root, reference, description, alphabet, runs):
    base = [program, "--reference", os.path.join(root, reference), os.path.join(root, description),
            "--max-length", "0"] + (["--alphabet", alphabet] if alphabet else [])
    proof_time, out = timed(base + ["--prove"], runs)
    plain_time, _ = timed(base, runs)
    line = [l for l in out.stdout.decode().splitlines() if not l.startswith("detail: ")][-1] if out.stdout \
            else out.stderr.decode().strip()
    verdict = line.split(":")[0]
    size = re.search(r"certificate of (\d+) locations, (\d+) obligations", line)
    sizes = "%s / %s" % size.groups() if size else "-"
    name = os.path.basename(reference)
    if "rewritten" not in description:
        name = "%s against %s" % (os.path.basename(description)[:-4], name[:-4])
    print("%-52s %-24s %8.3f %8.3f %12s" % (name, verdict, proof_time, plain_time, sizes))


def main():
    program, root = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    print("Proofs, median of %d runs (seconds):" % runs)
    print("%-52s %-24s %8s %8s %12s" % ("example against rewritten/", "verdict", "--prove", "without", "locs / obl."))
    for name in EXAMPLES:
        row(program, root, "examples/%s.ctr" % name, "examples/rewritten/%s.ctr" % name, ALPHABET.get(name), runs)
    for reference, description in OTHERS:
        row(program, root, reference, description, None, runs)


if __name__ == "__main__":
    main()
