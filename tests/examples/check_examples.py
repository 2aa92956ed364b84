"""Checks every example machine against the definition of its language.

Run as: check_examples.py PROGRAM EXAMPLES_DIR
For each example, the strings of its input file and every string over its
alphabet up to a length are run through the program; each verdict must be
the one the language's definition gives.
"""
import itertools
import os
import re
import subprocess
import sys


def anbn(s):
    n = len(s) // 2
    return s == "a" * n + "b" * n


def anbncn(s):
    n = len(s) // 3
    return s == "a" * n + "b" * n + "c" * n


def balanced(s):
    depth = 0
    for ch in s:
        depth += 1 if ch == "(" else -1
        if depth < 0:
            return False
    return depth == 0


def an_bm_n_le_m(s):
    m = re.fullmatch(r"(a*)(b*)", s)
    return bool(m) and len(m.group(1)) <= len(m.group(2))


def anb2n(s):
    n = len(s) // 3
    return s == "a" * n + "b" * (2 * n)


def even_a(s):
    return set(s) <= {"a"} and len(s) % 2 == 0


def doubling(s):
    m = re.fullmatch(r"(a*)(b*)", s)
    return bool(m) and len(m.group(2)) == 2 ** len(m.group(1))


# example name -> (alphabet, longest string tried, definition)
LANGUAGES = {
    "anbn": ("ab", 10, anbn),
    "anbncn": ("abc", 7, anbncn),
    "equal_ab": ("ab", 10, lambda s: s.count("a") == s.count("b")),
    "parentheses": ("()", 10, balanced),
    "an_bm_n_le_m": ("ab", 10, an_bm_n_le_m),
    "anb2n": ("ab", 10, anb2n),
    "even_a": ("ab", 10, even_a),
    "doubling": ("ab", 12, doubling),
}


def verdicts(program, machine, strings):
    done = subprocess.run([program, machine], input="".join(s + "\n" for s in strings).encode(),
                          capture_output=True, timeout=300)
    if done.returncode != 0 or done.stderr:
        raise RuntimeError("%s: status %d, stderr %r" % (machine, done.returncode, done.stderr))
    return [line == b"----ACCEPT" for line in done.stdout.split(b"\n") if line.startswith(b"----")]


def main():
    program, examples = sys.argv[1], sys.argv[2]
    machines = sorted(f[:-4] for f in os.listdir(examples) if f.endswith(".ctr"))
    passed = failed = 0
    for name in machines:
        if name not in LANGUAGES:
            print("FAIL %s: no definition to check it against" % name)
            failed += 1
            continue
        alphabet, longest, member = LANGUAGES[name]
        with open(os.path.join(examples, name + ".txt")) as f:
            strings = f.read().split("\n")[:-1]
        for n in range(longest + 1):
            strings += ["".join(p) for p in itertools.product(alphabet, repeat=n)]
        got = verdicts(program, os.path.join(examples, name + ".ctr"), strings)
        if len(got) != len(strings):
            print("FAIL %s: %d verdicts for %d strings" % (name, len(got), len(strings)))
            failed += 1
            continue
        wrong = [s for s, v in zip(strings, got) if v != member(s)]
        if wrong:
            print("FAIL %s: wrong verdict on %r" % (name, wrong[:10]))
            failed += 1
        else:
            passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
