"""Generated and mutated descriptions (random bytes, zero bytes, carriage
returns, tabs, long names, lines cut anywhere) run with empty and with
random standard input. Whatever the bytes:
- the status is 0, 1 or 2, never a signal;
- standard error holds only the program's own messages;
- a run with status 0 prints one verdict line per string read;
- with empty standard input the run ends (a machine may loop forever on
  other input, so those runs are bounded by time and not counted).

Run as: robustness.py PROGRAM [COUNT] [SEED]
"""
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")

MESSAGES = re.compile(
    rb'(Parse error: line \d+, [0-7], "(?:\n|[^\n]*)"\n'
    rb"|Caution: counter decrement when zero\n"
    rb"|Caution: possible counter decrement when zero\n"
    rb"|Conflicting conditions \(semantic error\): \(\d+,.?,[=>*],[=>*]\) versus \(\d+,.?,[=>*],[=>*]\)\n"
    rb"|Error: no transitions from start state\n"
    rb"|Fatal error: (reading the description failed|out of dynamic memory|scanner input buffer overflow)\n)",
    re.S)

PIECES = [b"(", b")", b",", b"->", b"-", b">", b"*", b"=", b"+", b"#", b"#q", b"#_1", b"//", b"/", b" ", b"\t",
          b"\n", b"\r", b"\0", b"a", b"\xff", b"\x0b", b"#" + b"n" * 300]


def seeds():
    out = []
    for name in sorted(os.listdir(EXAMPLES)):
        if name.endswith(".ctr"):
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                out.append(f.read())
    return out


def mutate(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        op = rng.randrange(6)
        at = rng.randint(0, len(data))
        if op == 0 and data:
            del data[at:at + rng.randint(1, 8)]
        elif op == 1:
            data[at:at] = rng.choice(PIECES)
        elif op == 2 and data:
            data[min(at, len(data) - 1)] = rng.randrange(256)
        elif op == 3:
            data = data[:at]  # cut anywhere
        elif op == 4 and data:
            start = rng.randrange(len(data))
            data[at:at] = data[start:start + rng.randint(1, 40)]
        else:
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 4)))
    return bytes(data)


def generate(rng):
    kind = rng.randrange(4)
    if kind == 0:
        return bytes(rng.randrange(256) for _ in range(rng.randint(0, 200)))
    if kind == 1:
        return b"".join(rng.choice(PIECES) for _ in range(rng.randint(0, 60)))
    return mutate(rng, rng.choice(SEEDS))


def strings_read(data):
    """How many strings a run reads from `data`: pieces of at most 128."""
    lines = data.split(b"\n")
    count = sum(len(line) // 128 + 1 for line in lines[:-1])
    return count + (len(lines[-1]) + 127) // 128


def problems(done, stdin):
    if done.returncode not in (0, 1, 2):
        return "status %d" % done.returncode
    leftover = MESSAGES.sub(b"", done.stderr)
    if leftover:
        return "unexpected standard error %r" % leftover[:200]
    if done.returncode == 0:
        verdicts = sum(1 for line in done.stdout.split(b"\n") if line in (b"----ACCEPT", b"----REJECT"))
        if verdicts != strings_read(stdin) or not done.stdout.endswith(b"\n"):
            return "%d verdicts for %d strings" % (verdicts, strings_read(stdin))
    return None


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 4242)
    passed = failed = bounded = 0
    statuses = [0, 0, 0]
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "m.ctr")
        for i in range(count):
            data = generate(rng)
            with open(path, "wb") as f:
                f.write(data)
            stdin = b"" if i % 2 == 0 else bytes(rng.choice(b"ab()\n\0\r#\xff") for _ in range(rng.randint(0, 400)))
            args = [program, "-v", path] if i % 3 == 0 else [program, path]
            try:
                done = subprocess.run(args, input=stdin, capture_output=True, timeout=10 if not stdin else 2)
                trouble = problems(done, stdin)
            except subprocess.TimeoutExpired:
                if stdin:
                    bounded += 1
                    continue
                trouble = "did not end with empty standard input"
            if trouble:
                failed += 1
                keep = os.path.join(tempfile.gettempdir(), "ctrsim-robustness-%d.ctr" % i)
                with open(keep, "wb") as f:
                    f.write(data)
                print("FAIL case %d (description kept as %s): %s" % (i, keep, trouble))
            else:
                passed += 1
                statuses[done.returncode] += 1
    print("(statuses 0/1/2: %d/%d/%d; %d runs on random input stopped by the time bound)"
          % (statuses[0], statuses[1], statuses[2], bounded))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


SEEDS = seeds()

if __name__ == "__main__":
    sys.exit(main())
