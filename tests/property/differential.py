"""Generated machines, many with states of hundreds of transitions, run
through the program and through the reference model: standard output,
standard error and status must agree byte for byte.

Run as: differential.py PROGRAM [COUNT] [SEED]
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model import Machine  # noqa: E402

PAIRS = [(a, b) for a in "=>*" for b in "=>*"]
ACTIONS = "+-="
# A few symbols with many records each, so that records of one symbol and
# state meet in long lists; 0 reads nothing.
SYMBOLS = [0] + list(b"abcd") + [ord("#"), ord("("), ord("/"), ord("-"), 0x0D, 0xE9]


def disjoint_pairs(rng):
    """A random set of condition pairs no two of which overlap on both counters."""
    chosen = []
    for pair in rng.sample(PAIRS, len(PAIRS)):
        if all(not (p[0] == pair[0] or "*" in (p[0], pair[0])) or not (p[1] == pair[1] or "*" in (p[1], pair[1]))
               for p in chosen):
            chosen.append(pair)
    return chosen


def generate(rng):
    states = ["#"] + ["#s%d" % i for i in range(rng.randint(0, 4))]
    records = []
    for state in states:
        for sym in SYMBOLS:
            if rng.random() < 0.3:
                continue
            for c1, c2 in disjoint_pairs(rng)[: rng.randint(1, 4)]:
                records.append([state, sym, c1, c2, rng.choice(states), rng.choice(ACTIONS), rng.choice(ACTIONS)])
        # Padding records that make the state's list long; they read bytes
        # that the inputs never hold.
        for k in range(rng.choice([0, 0, 10, 40, 200])):
            c1, c2 = [("=", "="), ("=", ">"), (">", "="), (">", ">")][k % 4]
            records.append([state, 0x80 + k // 4 % 100, c1, c2, rng.choice(states), "=", "="])
    rng.shuffle(records)
    if rng.random() < 0.35:  # a duplicate with other conditions: probably a conflict
        r = list(rng.choice(records))
        r[2], r[3] = rng.choice(PAIRS)
        records.insert(rng.randrange(len(records) + 1), r)
    return [tuple(r) for r in records]


def render(records, rng):
    lines = []
    for src, sym, c1, c2, dst, a1, a2 in records:
        if rng.random() < 0.1:
            lines.append(b"// comment (#, a, *, *)\n")
        s = b"" if sym == 0 else bytes([sym])
        blank = b" " if rng.random() < 0.5 else b""
        lines.append(b"(%s,%s%s,%s%s,%s)%s->(%s,%s,%s)\n" % (
            src.encode(), blank, s, blank, c1.encode(), c2.encode(), blank, dst.encode(), a1.encode(), a2.encode()))
    return b"".join(lines)


def expected(machine, strings):
    err = machine.cautions()
    if "#" not in machine.lists or not machine.lists["#"]:
        return b"", err + b"Error: no transitions from start state\n", 1, strings
    message = machine.conflict()
    if message:
        return b"", err + message, 1, strings
    out, kept = b"", []
    for s in strings:
        result = machine.run(s, 400)
        if result is not None:
            out += result[0] + (b"----ACCEPT\n" if result[1] else b"----REJECT\n")
            kept.append(s)
    return out + b"\n", err, 0, kept


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261218)
    passed = failed = 0
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "m.ctr")
        for i in range(count):
            records = generate(rng)
            with open(path, "wb") as f:
                f.write(render(records, rng))
            strings = [bytes(rng.choice(b"abcd#(/-\r\xe9") for _ in range(rng.randint(0, 12))) for _ in range(20)]
            want_out, want_err, want_status, strings = expected(Machine(records), strings)
            done = subprocess.run([program, path], input=b"".join(s + b"\n" for s in strings),
                                  capture_output=True, timeout=60)
            if (done.stdout, done.stderr, done.returncode) != (want_out, want_err, want_status):
                failed += 1
                keep = os.path.join(work, "..", "ctrsim-differential-%d.ctr" % i)
                with open(keep, "wb") as f:
                    f.write(open(path, "rb").read())
                print("FAIL machine %d (kept as %s): status %d/%d" % (i, keep, done.returncode, want_status))
                print("  stderr expected %r\n  actual   %r" % (want_err[-300:], done.stderr[-300:]))
                if done.stdout != want_out:
                    at = next(k for k in range(min(len(done.stdout), len(want_out)) + 1)
                              if done.stdout[k:k + 1] != want_out[k:k + 1])
                    print("  stdout differs at byte %d: %r / %r" % (at, want_out[at:at + 80], done.stdout[at:at + 80]))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
