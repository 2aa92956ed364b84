"""Seed corpora for the harnesses, made from the golden cases (and the
examples), so that every case added there seeds the campaigns too.

Run as: seeds.py OUTDIR
Writes OUTDIR/compare, OUTDIR/glue, OUTDIR/tests_file and OUTDIR/grade, one
file a seed, in the formats of fuzz/harness/*.cpp: header bytes, then
fields separated by the line "%%".
"""
import glob
import hashlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "golden"))
from golden import load_cases  # noqa: E402

SEPARATOR = b"\n%%\n"
LARGEST = 4096  # bytes: larger seeds slow the fuzzer more than they teach it


def option(args, name, default=None):
    """The value of --name VALUE or --name=VALUE in a golden case's arguments."""
    for i, a in enumerate(args):
        if a == name and i + 1 < len(args):
            return args[i + 1]
        if a.startswith(name + "="):
            return a[len(name) + 1:]
    return default


def as_bytes(text):
    return os.fsencode(text) if isinstance(text, str) else text


def number(text, default):
    return int(text) if text is not None and re.fullmatch(r"[0-9]+", text) else default


def golden_cases():
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "golden", "cases_*.py"))):
        yield from load_cases(path)


def example_pairs():
    """Each example against itself, and each wrong-on-purpose machine against
    the example it was made from (the longest name its own begins with)."""
    stem = lambda p: os.path.basename(p)[:-4]  # noqa: E731
    examples = {stem(p): open(p, "rb").read() for p in glob.glob(os.path.join(ROOT, "examples", "*.ctr"))}
    for name in sorted(examples):
        yield examples[name], examples[name]
    for wrong in sorted(glob.glob(os.path.join(ROOT, "examples", "wrong_on_purpose", "*.ctr"))):
        original = max((n for n in examples if stem(wrong).startswith(n)), key=len, default=None)
        if original is not None:
            yield examples[original], open(wrong, "rb").read()


def compare_seeds():
    for c in golden_cases():
        reference = c["files"].get("ref.ctr")
        if reference is None:
            continue
        alphabet = as_bytes(option(c["args"], "--alphabet", ""))[:4]
        length = min(number(option(c["args"], "--max-length"), 3), 5)
        yield bytes([length, len(alphabet)]) + alphabet + reference + SEPARATOR + c["desc"]
    for reference, description in example_pairs():
        yield bytes([4, 0]) + reference + SEPARATOR + description


def glue_seeds():
    for c in golden_cases():
        steps = min(number(option(c["args"], "--max-steps"), 5000), 9000)
        length = min(number(option(c["args"], "--max-length"), 3), 4)
        alphabet = as_bytes(option(c["args"], "--alphabet", ""))[:3]
        line = c["stdin"].split(b"\n")[0][:200]
        tests = c["files"].get("t.tests", b"")
        reference = c["files"].get("ref.ctr", b"")
        layout = c["files"].get(option(c["args"], "--layout", ""), b"")  # Graphviz's plain output
        fields = [c["desc"], line, tests, reference, alphabet, layout]
        yield bytes([steps & 255, steps >> 8, 7, length]) + SEPARATOR.join(fields)


def grade_seeds():
    """The classes of the golden cases of ctrsim-grade: the reference, its
    tests and the submissions; the first one also with a huge submission."""
    for i, c in enumerate(load_cases(os.path.join(ROOT, "tests", "golden", "cases_grade.py"))):
        args = c["args"]
        if option(args, "--reference") != "{desc}":
            continue
        files = dict(c["files"], **{"m.ctr": c["desc"]})
        tests_name = option(args, "--tests")
        tests = files.get(tests_name, b"")
        submissions = [files[a] for a in args if a in files and a not in (tests_name, option(args, "--hidden-tests"))]
        length = number(option(args, "--max-length"), 3) % 4
        steps = number(option(args, "--max-steps"), 1 << 15)
        flags = (8 if tests_name else 0) | (2 if option(args, "--format") == "json" else 0)
        header = bytes([length, max(0, min(11, steps.bit_length() - 5)), flags, 1, 0])
        fields = [c["desc"], tests] + submissions[:8]
        yield header + SEPARATOR.join(fields)
        if i == 0:
            yield bytes([length, 11, flags | 1, 3, 0]) + SEPARATOR.join(fields)


def tests_seeds():
    for c in golden_cases():
        for name, data in c["files"].items():
            if name.endswith(".tests"):
                yield data


def write(directory, seeds):
    os.makedirs(directory, exist_ok=True)
    for seed in seeds:
        if len(seed) <= LARGEST:
            with open(os.path.join(directory, hashlib.sha1(seed).hexdigest()[:12]), "wb") as f:
                f.write(seed)
    return len(os.listdir(directory))


def main():
    out = sys.argv[1]
    for name, seeds in (("compare", compare_seeds()), ("glue", glue_seeds()), ("tests_file", tests_seeds()),
                        ("grade", grade_seeds())):
        print("%s: %d seeds" % (name, write(os.path.join(out, name), seeds)))


if __name__ == "__main__":
    main()
