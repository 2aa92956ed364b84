"""Generates the benchmark inputs into a directory (nothing large is kept
in the repository).

Run as: gen.py DIR
"""
import os
import random
import sys

# Bytes that can stand in the symbol position: a one-byte token other than
# the blank, the tab, the newline and the comma; the zero byte means nothing.
SYMBOLS = [b for b in range(1, 256) if b not in (0x20, 0x09, 0x0A, 0x2C)]
assert len(SYMBOLS) == 251
CONDS = [("=", "="), ("=", ">"), (">", "="), (">", ">")]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def doubling_machine():
    # Each a turns c1 = v into 2v + 1 through transitions that read nothing:
    # c1 is moved into c2 twice over, then back. 14 a's take about 65,000 steps.
    return (b"(#, a, *, =) -> (#m, =, +)\n"
            b"(#m, , >, *) -> (#m2, -, +)\n"
            b"(#m2, , *, *) -> (#m, =, +)\n"
            b"(#m, , =, *) -> (#b, =, =)\n"
            b"(#b, , *, >) -> (#b, +, -)\n"
            b"(#b, , *, =) -> (#, =, =)\n")


def chain(lines):
    # Every line names a new state.
    out = [b"(#, a, *, *) -> (#s1, =, =)\n"]
    out += [b"(#s%d, a, *, *) -> (#s%d, =, =)\n" % (i, i + 1) for i in range(1, lines)]
    return b"".join(out)


def letters(i):
    # A name without digits, unique for i below 26^6, scattered by a
    # multiplier that is prime to 26^6.
    v, out = i * 7919 % 26**6, []
    for _ in range(6):
        out.append(97 + v % 26)
        v //= 26
    return bytes(out)


def lettered_chain(lines):
    # The same chain with names that carry no number.
    out = [b"(#, a, *, *) -> (#%s, =, =)\n" % letters(1)]
    out += [b"(#%s, a, *, *) -> (#%s, =, =)\n" % (letters(i), letters(i + 1)) for i in range(1, lines)]
    return b"".join(out)


def wide(lines, states):
    # `lines` transitions spread over `states` states, none conflicting:
    # line i belongs to state i % states and takes the next free pair of
    # symbol and conditions of that state.
    out = []
    for i in range(lines):
        s, k = i % states, i // states
        sym, (c1, c2) = SYMBOLS[k // 4 % 251], CONDS[k % 4]
        name = b"#" if s == 0 else b"#s%d" % s
        out.append(b"(%s, %c, %s, %s) -> (#s%d, =, =)\n" % (name, sym, c1.encode(), c2.encode(), (s + 1) % states))
    return b"".join(out)


def selection_machine(all_symbols):
    # One state, reading z under the four condition pairs; with all_symbols
    # it first reads every other symbol under the four pairs too, so that the
    # z lines are listed last of about 1,000.
    syms = [b for b in SYMBOLS if b != ord("z")] if all_symbols else []
    syms.append(ord("z"))
    return b"".join(b"(#, %c, %s, %s) -> (#, =, =)\n" % (sym, c1.encode(), c2.encode())
                    for sym in syms for c1, c2 in CONDS)


def graded_list(lines):
    # Cases of 128 bytes for examples/anbn.ctr, each graded rightly: a^64
    # b^64 accepted; a^65 b^63, and strings of a's and b's drawn at random,
    # rejected (none drawn can be a^64 b^64: both halves are one draw).
    draws = random.Random(18)
    to_ab = bytes.maketrans(b"01", b"ab")
    out = []
    for i in range(lines):
        if i % 4 < 2:
            out.append(b"accept " + b"a" * 64 + b"b" * 64 + b"\n")
        elif i % 4 == 2:
            out.append(b"reject " + b"a" * 65 + b"b" * 63 + b"\n")
        else:
            half = format(draws.getrandbits(64), "064b").encode().translate(to_ab)
            out.append(b"reject " + half * 2 + b"\n")
    return b"".join(out)


def main():
    d = sys.argv[1]
    os.makedirs(d, exist_ok=True)
    write(os.path.join(d, "doubling.ctr"), doubling_machine())
    write(os.path.join(d, "doubling.in"), (b"a" * 14 + b"\n") * 160)
    for n in (10**4, 10**5, 10**6):
        write(os.path.join(d, "chain%d.ctr" % n), chain(n))
        write(os.path.join(d, "lettered%d.ctr" % n), lettered_chain(n))
    write(os.path.join(d, "wide1000000.ctr"), wide(10**6, 1000))
    write(os.path.join(d, "select_big.ctr"), selection_machine(True))
    write(os.path.join(d, "select_small.ctr"), selection_machine(False))
    write(os.path.join(d, "select.in"), (b"z" * 100 + b"\n") * 200000)
    for n in (200000, 800000):
        write(os.path.join(d, "graded%d.txt" % n), graded_list(n))


if __name__ == "__main__":
    main()
