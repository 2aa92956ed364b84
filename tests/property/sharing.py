"""The comparison with shared prefixes against the plain one that runs every
string from the start, on generated pairs of machines (a machine and a
variant, or two unrelated ones): the same JSON document, so the same first
difference, the same listed differences with --all, the same outcomes and
the same counts, and the same exit status.

Run as: sharing.py CTRSIM_CHECK [PAIRS] [SEED]
"""
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_machines import generate, generate_transfers, mutate, render  # noqa: E402


def compare(check, ref, desc, args):
    runs = [subprocess.run([check, "--reference", ref, desc, "--format", "json"] + args + extra,
                           capture_output=True, timeout=120) for extra in ([], ["--no-prefix-sharing"])]
    return runs


def main():
    check = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261220)
    passed = failed = 0
    seen = dict(differences=0, undecided=0, loops=0)
    with tempfile.TemporaryDirectory() as work:
        ref, desc = os.path.join(work, "ref.ctr"), os.path.join(work, "desc.ctr")
        for i in range(count):
            a = generate(rng) if i % 3 else generate_transfers(rng)
            b = mutate(a, rng) if rng.random() < 0.8 else generate(rng)
            for path, records in ((ref, a), (desc, b)):
                with open(path, "wb") as f:
                    f.write(render(records))
            # None: the symbols the machines read.
            alphabet = rng.choice(["ab", "ba", "a", "abc", None])
            args = (["--alphabet", alphabet] if alphabet else []) + [
                    "--max-length", str(rng.randint(0, 7)),
                    "--max-steps", str(rng.choice([0, 2, 5, 20, 200, 5000]))]
            if rng.random() < 0.5:
                args.append("--all")
            shared, plain = compare(check, ref, desc, args)
            problem = None
            if (shared.stdout, shared.stderr, shared.returncode) != (plain.stdout, plain.stderr, plain.returncode):
                problem = "shared %d %r\n  plain  %d %r" % (shared.returncode, shared.stdout[-600:],
                                                             plain.returncode, plain.stdout[-600:])
            elif shared.returncode not in (0, 1, 4) or \
                    any(not line.startswith(b"Caution: ") for line in shared.stderr.splitlines()):
                problem = "status %d, %r" % (shared.returncode, shared.stderr[-300:])
            else:
                doc = json.loads(shared.stdout)
                totals = doc["totals"]
                status = 1 if totals["differences"] else 4 if totals["undecided"] else 0
                if shared.returncode != status or \
                        len(doc["cases"]) != min(totals["differences"], 1 if "--all" not in args else 100):
                    problem = "status %d with totals %r" % (shared.returncode, totals)
                seen["differences"] += totals["differences"] > 0
                seen["undecided"] += totals["undecided"] > 0
                seen["loops"] += any("LOOP" in (c["outcome"], c["reference"]["outcome"]) for c in doc["cases"])
            if problem:
                failed += 1
                keep = os.path.join(tempfile.gettempdir(), "ctrsim-sharing-%d" % i)
                os.makedirs(keep, exist_ok=True)
                for path in (ref, desc):
                    with open(path, "rb") as f, open(os.path.join(keep, os.path.basename(path)), "wb") as g:
                        g.write(f.read())
                print("FAIL pair %d (kept in %s) %s: %s" % (i, keep, " ".join(args), problem))
            else:
                passed += 1
    # Generated pairs that never differ, never stay undecided or never loop
    # would leave the enumeration's cuts untried.
    for what, least in (("differences", count // 8), ("undecided", count // 10), ("loops", count // 20)):
        if seen[what] < least:
            failed += 1
            print("FAIL only %d of %d pairs with %s" % (seen[what], count, what))
    print("pairs with differences %(differences)d, undecided strings %(undecided)d, loops listed %(loops)d" % seen)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
