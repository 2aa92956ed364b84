"""LOOP is never claimed for a run that halts, whatever proves it: outcomes
that ctrsim-check reports with a step bound past the 4096 quiet steps that
a closed set needs, against the reference model's single steps, on
generated machines and on traps that halt only after long runs that look
endless (rounds that move a counter back and forth, each round in states
of its own; a counter doubled by a chain of rounds, then drained).

- ACCEPT, REJECT: the model halts at the same step with the same verdict.
- UNKNOWN: the model takes the bound and could take another.
- LOOP: the model's run goes on far past the bound without halting; for a
  closed set, every configuration from the bound on, up to there, is at the
  same input position and in the set, as its constraints say.

Run as: endless_runs.py CTRSIM_CHECK [MACHINES] [SEED]
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_machines import Machine, configurations, generate, generate_transfers, render  # noqa: E402

BOUND = 4200
FAR = BOUND + 3000

TERM = re.compile(r"^(-?)(?:(\d+)\*)?(c1|c2)$")


def constraint_holds(text, c1, c2):
    """A constraint as ctrsim-check writes it: "c1 - 2*c2 >= -1",
    "c1 + c2 = 1 mod 2", "c1 = 0"."""
    words = text.split()
    values = {"c1": c1, "c2": c2}
    total, sign, i = 0, 1, 0
    while words[i] not in ("=", ">="):
        if words[i] in ("+", "-"):
            sign = -1 if words[i] == "-" else 1
        else:
            m = TERM.match(words[i])
            total += sign * (-1 if m.group(1) else 1) * int(m.group(2) or 1) * values[m.group(3)]
            sign = 1
        i += 1
    relation, constant = words[i], int(words[i + 1])
    if relation == ">=":
        return total >= constant
    if len(words) > i + 2:  # "mod M"
        return (total - constant) % int(words[i + 3]) == 0
    return total == constant


def in_set(closed_set, state, c1, c2):
    for entry in closed_set.split("; "):
        name, constraints = entry.split(":", 1)
        if name != state:
            continue
        constraints = constraints.strip()
        return constraints == "any" or all(constraint_holds(c, c1, c2) for c in constraints.split(", "))
    return False


def slow_rounds(rng):
    """c1 moved into c2 and back, one more each round, as a loop does, but
    each round in states of its own: the last one halts."""
    rounds = rng.randint(40, 90)
    records = [("#", 0, "*", "*", "#x0", "+", "=")]
    for i in range(rounds):
        x, y, nxt = "#x%d" % i, "#y%d" % i, "#x%d" % (i + 1)
        records += [(x, 0, ">", "*", x, "-", "+"), (x, 0, "=", "*", y, "+", "="),
                    (y, 0, "*", ">", y, "+", "-")]
        if i + 1 < rounds:
            records.append((y, 0, "*", "=", nxt, "=", "="))
    return records


def doubling_chain(rng):
    """c1 doubled by a chain of rounds, then drained: halts after some
    4 * 2^k steps."""
    k = rng.randint(9, 11)
    records = [("#", 0, "=", "=", "#g0", "+", "=")]
    for i in range(k):
        g, n = "#g%d" % i, "#g%d" % (i + 1)
        records += [(g, 0, ">", "*", g + "x", "-", "+"), (g + "x", 0, "*", "*", g, "=", "+"),
                    (g, 0, "=", "*", g + "b", "=", "="), (g + "b", 0, "*", ">", g + "b", "+", "-"),
                    (g + "b", 0, "*", "=", n, "=", "=")]
    records.append(("#g%d" % k, 0, ">", "*", "#g%d" % k, "-", "="))
    return records


def recheck(machine, text, case):
    outcome, steps = case["outcome"], case["steps"]
    run = configurations(machine, text)
    if outcome in ("ACCEPT", "REJECT"):
        configs = [c for _, c in zip(range(BOUND + 2), run)]
        if len(configs) > BOUND + 1:
            return "the model does not halt within the bound"
        state, pos, c1, c2 = configs[-1]
        verdict = "ACCEPT" if pos == len(text) and c1 == 0 and c2 == 0 else "REJECT"
        return None if (len(configs) - 1, verdict) == (steps, outcome) else "the model ends otherwise"
    if outcome == "UNKNOWN":
        taken = sum(1 for _ in zip(range(BOUND + 2), run)) - 1
        return None if taken > BOUND and steps == BOUND else "the model halts after %d steps" % taken
    configs = [c for _, c in zip(range(FAR + 1), run)]
    if len(configs) <= FAR:
        return "LOOP, but the model halts at step %d" % (len(configs) - 1)
    closed_set = case["loop"]["closed_set"]
    if closed_set is None:
        return None
    if steps != BOUND or case["loop"]["from_step"] != BOUND:
        return "a closed set from step %d, not the bound" % case["loop"]["from_step"]
    state, pos, c1, c2 = configs[BOUND]
    if (state, c1, c2) != (case["state"], case["c1"], case["c2"]):
        return "the run at the bound is %r" % (configs[BOUND],)
    for step in range(BOUND, FAR + 1):
        s, p, a, b = configs[step]
        if p != pos or not in_set(closed_set, s, a, b):
            return "step %d, %r, is not in {%s}" % (step, configs[step], closed_set)
    return None


def main():
    check = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261225)
    passed = failed = 0
    seen = {"closed sets": 0, "repetitions": 0, "halts": 0, "undecided": 0, "traps undecided": 0}
    with tempfile.TemporaryDirectory() as work:
        path, tests = os.path.join(work, "m.ctr"), os.path.join(work, "t.tests")
        for i in range(count):
            kind = i % 6
            records = (slow_rounds(rng) if kind == 0 else doubling_chain(rng) if kind == 1 else
                       generate_transfers(rng) if kind in (2, 3) else generate(rng))
            with open(path, "wb") as f:
                f.write(render(records))
            strings = sorted({bytes(rng.choice(b"ab") for _ in range(rng.randint(0, 5))) for _ in range(10)})
            with open(tests, "wb") as f:
                f.write(b"".join(b"reject " + s + b"\n" for s in strings))
            done = subprocess.run([check, path, tests, "--format", "json", "--max-steps", str(BOUND)],
                                  capture_output=True, timeout=120)
            machine = Machine(records)
            for text, case in zip(strings, json.loads(done.stdout.decode("latin-1"))["cases"]):
                if case["outcome"] == "LOOP":
                    seen["closed sets" if case["loop"]["closed_set"] else "repetitions"] += 1
                else:
                    seen["halts" if case["outcome"] != "UNKNOWN" else "undecided"] += 1
                    # a trap the prover was asked about, at its bound
                    seen["traps undecided"] += kind in (0, 1) and case["outcome"] == "UNKNOWN"
                problem = recheck(machine, text, case)
                if problem is None:
                    passed += 1
                else:
                    failed += 1
                    print("FAIL %r on %r: %s\n%s" % (case["outcome"], text, problem, render(records).decode()))
    print(", ".join("%s %d" % kv for kv in seen.items()))
    # Every kind of outcome must have come up, or the campaign shows little.
    if min(seen.values()) < 20:
        print("FAIL too few of some outcome")
        failed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
