"""Every outcome that ctrsim-check reports, re-checked against the reference
model's own run, over the example machines (those under examples/ and the
variants made wrong on purpose) and over generated machines:

- LOOP: the model's run takes the certified stretch, from the reported first
  step for one period, and comes back to the same state at the same input
  position with the counters grown by the reported amounts, every grown
  counter non-zero on the way, at the reported configuration; from one step
  earlier no such stretch exists; and the run then goes on far past it
  without halting.
- ACCEPT and REJECT: the model's run halts at the same step, in the same
  configuration, with the same verdict.
- UNKNOWN: the model's run takes the step bound and could take another.

Run as: loop_recheck.py CTRSIM_CHECK EXAMPLES_DIR [MACHINES] [SEED]
"""
import itertools
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generated_machines import Machine, configurations, generate, generate_transfers, parse, render  # noqa: E402


def stretch_holds(configs, start, period):
    """Whether the configurations of steps start .. start + period form a
    stretch that repeats for ever; the growth of the counters, or None."""
    (q0, p0, a0, b0), (q1, p1, a1, b1) = configs[start], configs[start + period]
    if (q0, p0) != (q1, p1) or a1 < a0 or b1 < b0:
        return None
    between = configs[start:start + period]
    if a1 > a0 and any(c[2] == 0 for c in between) or b1 > b0 and any(c[3] == 0 for c in between):
        return None
    return a1 - a0, b1 - b0


def recheck(machine, text, case, max_steps):
    outcome, steps = case["outcome"], case["steps"]
    run = configurations(machine, text)
    if outcome == "UNKNOWN":
        taken = sum(1 for _ in itertools.islice(run, max_steps + 2)) - 1
        return None if taken > max_steps and steps == max_steps else "the model halts after %d steps" % taken
    if outcome in ("ACCEPT", "REJECT"):
        configs = list(itertools.islice(run, max_steps + 2))
        if len(configs) > max_steps + 1:
            return "the model does not halt within the bound"
        state, pos, c1, c2 = configs[-1]
        accepted = pos == len(text) and c1 == 0 and c2 == 0
        got = (len(configs) - 1, state, c1, c2, pos < len(text), "ACCEPT" if accepted else "REJECT")
        want = (steps, case["state"], case["c1"], case["c2"], case["input_left"], outcome)
        return None if got == want else "the model ends as %r, not %r" % (got, want)
    loop = case["loop"]
    if loop.get("closed_set") is not None:
        # Proven where the run stood at the bound (endless_runs.py follows
        # such runs through their sets); here it must not halt soon after.
        taken = sum(1 for _ in itertools.islice(run, max_steps + 5001)) - 1
        return None if steps == max_steps and taken > max_steps + 5000 else "a closed set, but the model halts"
    start, period = loop["from_step"], loop["period"]
    if steps != start + period:
        return "the first return is at step %d, not %d" % (steps, start + period)
    far = start + period + max(5000, 20 * period)
    configs = list(itertools.islice(run, far + 1))
    if len(configs) <= far:
        return "the model halts at step %d" % (len(configs) - 1)
    if stretch_holds(configs, start, period) != (loop["c1_growth"], loop["c2_growth"]):
        return "no certified stretch from step %d every %d steps" % (start, period)
    state, pos, c1, c2 = configs[start + period]
    if (state, c1, c2, pos < len(text)) != (case["state"], case["c1"], case["c2"], case["input_left"]):
        return "the first return is %r" % (configs[start + period],)
    if start > 0 and stretch_holds(configs, start - 1, period) is not None:
        return "the stretch starts by step %d already" % (start - 1)
    return None


def check_machine(check, path, text, strings, max_steps, work, counts):
    """Problems with the outcomes ctrsim-check reports for `strings`."""
    machine = Machine(parse(text))
    tests = os.path.join(work, "all.tests")
    with open(tests, "wb") as f:
        f.write(b"".join(b"reject " + s + b"\n" for s in strings))
    done = subprocess.run([check, path, tests, "--format", "json", "--max-steps", str(max_steps)],
                          capture_output=True, timeout=300)
    if done.returncode not in (0, 1):
        return ["status %d %r" % (done.returncode, done.stderr[-300:])]
    cases = json.loads(done.stdout)["cases"]
    problems = []
    for s, case in zip(strings, cases):
        counts[case["outcome"]] = counts.get(case["outcome"], 0) + 1
        problem = recheck(machine, s, case, max_steps)
        if problem:
            problems.append("%r: %s (%s)" % (s, problem, json.dumps(case)))
    if len(cases) != len(strings):
        problems.append("%d cases for %d strings" % (len(cases), len(strings)))
    return problems


def main():
    check, examples = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    rng = random.Random(int(sys.argv[4]) if len(sys.argv) > 4 else 20261221)
    passed = failed = 0
    counts = {}

    def report(name, problems):
        nonlocal passed, failed
        if problems:
            failed += 1
            print("FAIL %s: %s" % (name, "\n  ".join(problems[:5])))
        else:
            passed += 1

    with tempfile.TemporaryDirectory() as work:
        wrong = os.path.join(examples, "wrong_on_purpose")
        paths = [os.path.join(examples, f) for f in sorted(os.listdir(examples)) if f.endswith(".ctr")]
        paths += [os.path.join(wrong, f) for f in sorted(os.listdir(wrong)) if f.endswith(".ctr")]
        for path in paths:
            with open(path, "rb") as f:
                text = f.read()
            symbols = sorted({r[1] for r in parse(text) if r[1]})
            strings = [bytes(p) for n in range(6) for p in itertools.product(symbols, repeat=n)]
            report(os.path.relpath(path, examples), check_machine(check, path, text, strings, 1000000, work, counts))
        path = os.path.join(work, "m.ctr")
        strings = [bytes(p) for n in range(4) for p in itertools.product(b"ab", repeat=n)]
        for i in range(count):
            text = render(generate(rng) if i % 2 else generate_transfers(rng))
            with open(path, "wb") as f:
                f.write(text)
            report("generated machine %d:\n%s" % (i, text.decode()),
                   check_machine(check, path, text, strings, rng.choice([3, 10, 50, 300, 3000]), work, counts))
    print("outcomes re-checked: %s" % ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    # The machines must give many loops to re-check, and runs of each kind.
    if counts.get("LOOP", 0) < count or any(counts.get(k, 0) == 0 for k in ("ACCEPT", "REJECT", "UNKNOWN")):
        failed += 1
        print("FAIL too few outcomes of some kind")
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
