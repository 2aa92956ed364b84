"""Small generated machines for the checks of ctrsim-check: few states, the
symbols a and b, many transitions that read nothing (so that runs loop, or
almost loop), and variants of a machine that differ in one transition.
Records are those of model.Machine: (source, symbol byte or 0, cond1, cond2,
target, action1, action2)."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model import Machine, holds  # noqa: E402,F401

PAIRS = [(a, b) for a in "=>*" for b in "=>*"]


def overlap(p, q):
    return all(x == y or "*" in (x, y) for x, y in zip(p, q))


def disjoint_pairs(rng):
    """Condition pairs in random order, no two of which can hold together."""
    chosen = []
    for pair in rng.sample(PAIRS, len(PAIRS)):
        if not any(overlap(pair, p) for p in chosen):
            chosen.append(pair)
    return chosen


def generate(rng, symbols=b"ab"):
    states = ["#"] + ["#s%d" % i for i in range(rng.randint(1, 3))]
    records = []
    for state in states:
        for sym in [0] + list(symbols):
            if rng.random() < (0.2 if sym == 0 else 0.35):
                continue
            for c1, c2 in disjoint_pairs(rng)[: rng.randint(1, 3)]:
                records.append((state, sym, c1, c2, rng.choice(states), rng.choice("+-="), rng.choice("+-=")))
    if not any(r[0] == "#" for r in records):
        records.append(("#", rng.choice([0] + list(symbols)), "*", "*", rng.choice(states), "+", "="))
    rng.shuffle(records)
    return records


def generate_transfers(rng):
    """A machine that reads its input into the counters, then moves one
    counter into the other and back, round after round, changing them a
    little each round: runs that loop, halt, or grow without a period."""
    records = [("#", sym, "*", "*", "#", rng.choice("+="), rng.choice("+=")) for sym in b"ab"]
    records.append(("#", 0, "*", "*", "#x", "=", "="))
    for here, there, move in (("#x", "#y", ("-", "+")), ("#y", "#x", ("+", "-"))):
        full = (">", "*") if here == "#x" else ("*", ">")
        empty = ("=", "*") if here == "#x" else ("*", "=")
        step = [rng.choice([m, m, "="]) if rng.random() < 0.3 else m for m in move]
        records.append((here, 0) + full + (here,) + tuple(step))
        records.append((here, 0) + empty + (there, rng.choice("+-="), rng.choice("+-=")))
    if rng.random() < 0.3:  # a way out
        r = rng.randrange(3, len(records))
        records[r] = records[r][:4] + ("#out",) + records[r][5:]
    return records


def mutate(records, rng):
    """The same machine with one transition changed, dropped or added."""
    records = list(records)
    states = sorted({r[0] for r in records} | {r[4] for r in records})
    i = rng.randrange(len(records))
    kind = rng.random()
    if kind < 0.5:
        r = list(records[i])
        field = rng.choice([4, 5, 6])
        r[field] = rng.choice(states) if field == 4 else rng.choice("+-=")
        records[i] = tuple(r)
    elif kind < 0.7 and len(records) > 1:
        del records[i]
    else:
        src, sym = rng.choice(states), rng.choice([0, ord("a"), ord("b")])
        taken = [(r[2], r[3]) for r in records if r[0] == src and r[1] == sym]
        free = [p for p in PAIRS if not any(overlap(p, q) for q in taken)]
        if free:
            c1, c2 = rng.choice(free)
            records.insert(rng.randrange(len(records) + 1),
                           (src, sym, c1, c2, rng.choice(states), rng.choice("+-="), rng.choice("+-=")))
    if not any(r[0] == "#" for r in records):
        records.append(("#", 0, "*", "*", "#", "=", "="))
    return records


def render(records):
    return b"".join(b"(%s, %s, %s, %s) -> (%s, %s, %s)\n" % (
        src.encode(), bytes([sym]) if sym else b"", c1.encode(), c2.encode(), dst.encode(), a1.encode(), a2.encode())
        for src, sym, c1, c2, dst, a1, a2 in records)


LINE = re.compile(rb"\(\s*(#\w*)\s*,\s*(\S?)\s*,\s*([=>*])\s*,\s*([=>*])\s*\)\s*->\s*"
                  rb"\(\s*(#\w*)\s*,\s*([-+=])\s*,\s*([-+=])\s*\)")


def parse(text):
    """The records of a well-formed description such as the examples."""
    records = []
    for line in text.split(b"\n"):
        m = LINE.match(line.strip())
        if m:
            src, sym, c1, c2, dst, a1, a2 = (g.decode("latin-1") for g in m.groups())
            records.append((src, ord(sym) if sym else 0, c1, c2, dst, a1, a2))
    return records


def configurations(machine, text):
    """The configurations of the run on `text`, the first included, as
    (state, position, c1, c2); a run that halts ends the sequence."""
    state, pos, c1, c2 = "#", 0, 0, 0
    while True:
        yield state, pos, c1, c2
        r = machine.find(state, text[pos] if pos < len(text) else 0, c1, c2)
        if r is None:
            return
        state = r[4]
        c1 = c1 + 1 if r[5] == "+" else max(c1 - 1, 0) if r[5] == "-" else c1
        c2 = c2 + 1 if r[6] == "+" else max(c2 - 1, 0) if r[6] == "-" else c2
        pos += 1 if r[1] else 0



def write_class(rng, records, folder, count, right=None, refused_every=0):
    """Writes the descriptions of a class graded against `records` into
    `folder` and returns their paths: one in five `right` (when given), one
    in three of the rest machines that move their counters back and forth,
    the others `records` with one transition changed; with `refused_every`,
    each such one a description that does not load."""
    os.makedirs(folder, exist_ok=True)
    paths = []
    for i in range(count):
        if refused_every and i % refused_every == refused_every - 1:
            text = b"(#, a, *, =) -> (#, +,\n"
        elif right is not None and i % 5 == 0:
            text = right
        elif i % 3 == 1:
            text = render(generate_transfers(rng))
        else:
            text = render(mutate(records, rng))
        paths.append(os.path.join(folder, "s%04d.ctr" % i))
        with open(paths[-1], "wb") as f:
            f.write(text)
    return paths


def write_equal_ab_lines(rng, path, count, longest):
    """Graded lines over {a, b}: accept where there are as many a's as b's."""
    with open(path, "w") as f:
        for _ in range(count):
            s = "".join(rng.choice("ab") for _ in range(rng.randint(0, longest)))
            f.write("%s %s\n" % ("accept" if s.count("a") == s.count("b") else "reject", s))
