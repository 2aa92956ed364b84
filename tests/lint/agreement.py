"""ctrsim-lint agrees with ctrsim on what ctrsim loads and refuses.

Run as: agreement.py CTRSIM CTRSIM_LINT [MUTANTS] [SEED]
The descriptions: every desc= of the golden cases, the example machines,
every file of fuzz/corpus/load, and MUTANTS generated or mutated ones.
For each:
- ctrsim-lint ends with 0 or 1 (1 exactly when it reports an error), writes
  nothing on standard error, and its output is valid UTF-8 with no control
  byte but the newline;
- ctrsim loads it: lint reports no error;
- ctrsim stops at a syntax error on line L: lint's first error that is no
  conflict is on line L (L - 1 when ctrsim's token is the newline that ends
  that line, for ctrsim counts it to the next line);
- no start state: lint says so, and reports no syntax error;
- a conflict: lint reports no syntax error, and among its conflicts is the
  very pair that ctrsim names (found here by ctrsim's rule: the pair whose
  earlier line comes last, then whose later line comes first);
- ctrsim's cautions, in order, are lint's decrement warnings (a prefix of
  them when ctrsim stops at a syntax error).
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "golden"))
sys.path.insert(0, os.path.join(ROOT, "tests", "property"))
import golden  # noqa: E402
import robustness  # noqa: E402

PARSE_ERROR = re.compile(rb'Parse error: line (\d+), ([0-7]), "(\n|[^\n]*)"\n\Z')
RECORD = rb"\((\d+),(.?),([=>*]),([=>*])\)"
CONFLICT = re.compile(rb"Conflicting conditions \(semantic error\): " + RECORD + rb" versus " + RECORD + rb"\n\Z",
                      re.S)
CAUTIONS = {b"Caution: counter decrement when zero\n": "zero",
            b"Caution: possible counter decrement when zero\n": "maybe"}
HEADER = re.compile(r"m\.ctr:(?:(\d+):(\d+):)? (error|warning|note): (.*)")
TOKEN = re.compile(rb"[ \t]+|//[^\n]*|->|#[0-9A-Za-z_]*|.", re.S)
NO_START = "no transition leaves the start state"


def descriptions(mutants, seed):
    found = []
    for path in sorted(glob.glob(os.path.join(ROOT, "tests", "golden", "cases_*.py"))):
        found += [("%s: %s" % (os.path.basename(path), c["name"]), c["desc"]) for c in golden.load_cases(path)]
    for pattern in ("examples/*.ctr", "fuzz/corpus/load/*"):
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, "rb") as f:
                found.append((os.path.relpath(path, ROOT), f.read()))
    rng = robustness.random.Random(seed)
    found += [("mutant %d" % i, robustness.generate(rng)) for i in range(mutants)]
    return found


def lint_diagnostics(out):
    """(line, severity, message) of every diagnostic; line 0 for the whole file."""
    lines = out.split("\n")
    assert lines[-1] == "", "output does not end with a newline"
    result, i = [], 0
    while i < len(lines) - 1:
        m = HEADER.fullmatch(lines[i])
        assert m, "not a diagnostic: %r" % lines[i]
        line = int(m.group(1) or 0)
        result.append((line, m.group(3), m.group(4)))
        i += 3 if line else 1
    return result


def transition_records(desc):
    """Line number -> (source number, symbol, cond1, cond2) of every line of a
    description that ctrsim has parsed, numbering states as ctrsim does."""
    numbers, records = {}, {}
    for n, text in enumerate(desc.split(b"\n")[:-1], 1):
        tokens = [t for t in TOKEN.findall(text) if t.strip(b" \t")]
        if tokens[0].startswith(b"//"):
            continue
        symbol, rest = (b"", tokens[4:]) if tokens[3] == b"," else (tokens[3].replace(b"\0", b""), tokens[5:])
        source, target = tokens[1], rest[6]
        for name in (source, target):
            numbers.setdefault(name, len(numbers))
        records[n] = (numbers[source], symbol, rest[0], rest[2])
    return records


def overlap(a, b):
    return a == b or b"*" in (a, b)


def ctrsim_pair(records):
    """The conflicting pair ctrsim reports: the latest earlier line, then the first later line."""
    lines = sorted(records)
    for i in reversed(range(len(lines))):
        r = records[lines[i]]
        for later in lines[i + 1:]:
            l = records[later]
            if r[:2] == l[:2] and overlap(r[2], l[2]) and overlap(r[3], l[3]):
                return lines[i], later
    return None


def check(ctrsim, lint, desc, path):
    with open(path, "wb") as f:
        f.write(desc)
    work = os.path.dirname(path)
    ref = subprocess.run([ctrsim, "m.ctr"], stdin=subprocess.DEVNULL, capture_output=True, cwd=work, timeout=60)
    got = subprocess.run([lint, "m.ctr"], capture_output=True, cwd=work, timeout=60)
    if got.returncode not in (0, 3) or got.stderr:
        return "lint: status %d, stderr %r" % (got.returncode, got.stderr[:300])
    try:
        out = got.stdout.decode("utf-8")
    except UnicodeDecodeError as e:
        return "lint output is not UTF-8: %s" % e
    if re.search(r"[\x00-\x09\x0b-\x1f\x7f]", out):
        return "lint output holds a control byte"
    diagnostics = lint_diagnostics(out)
    errors = [(line, message) for line, severity, message in diagnostics if severity == "error"]
    if (got.returncode == 3) != bool(errors):
        return "lint status %d with %d errors" % (got.returncode, len(errors))
    conflicts = [(line, m) for line, m in errors if m.startswith("lines ")]
    others = [(line, m) for line, m in errors if not m.startswith("lines ")]
    decrements = ["zero" if "always meets zero" in m else "maybe"
                  for _, severity, m in diagnostics if severity == "warning" and m.startswith("this decrement")]

    stderr = ref.stderr
    cautions = []
    while stderr.startswith(b"Caution"):
        end = stderr.index(b"\n") + 1
        cautions.append(CAUTIONS[stderr[:end]])
        stderr = stderr[end:]
    parse_error = PARSE_ERROR.fullmatch(stderr)
    if ref.returncode == 2:
        return "skip"
    if parse_error:
        want = int(parse_error.group(1)) - (parse_error.group(3) == b"\n")
        if not others or others[0][0] != want:
            return "ctrsim stops on line %d, lint's first syntax error: %r" % (want, others[:1])
        if decrements[:len(cautions)] != cautions:
            return "cautions %r, lint's decrements %r" % (cautions, decrements)
        return None
    if decrements != cautions:
        return "cautions %r, lint's decrements %r" % (cautions, decrements)
    if ref.returncode == 0:
        return "ctrsim loads it, lint reports %r" % errors[:3] if errors else None
    if stderr == golden.NO_START:
        return None if [m[:len(NO_START)] for _, m in others] == [NO_START] else "lint: %r" % others[:3]
    conflict = CONFLICT.fullmatch(stderr)
    if not conflict:
        return "unexpected ctrsim stderr %r" % stderr[:300]
    if others:
        return "lint reports %r for a description that ctrsim parses" % others[:3]
    records = transition_records(desc)
    pair = ctrsim_pair(records)
    g = conflict.groups()
    named_records = ((int(g[0]),) + g[1:4], (int(g[4]),) + g[5:])
    if pair is None or (records[pair[0]], records[pair[1]]) != named_records:
        return "ctrsim reports %r, the rule gives lines %r" % (g, pair)
    named = [tuple(int(n) for n in re.match(r"lines (\d+) and (\d+) ", m).groups()) for _, m in conflicts]
    return None if pair in named else "ctrsim's pair %r is not among lint's %r" % (pair, named[:5])


def main():
    ctrsim, lint = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    mutants = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1111
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory() as work:
        for name, desc in descriptions(mutants, seed):
            trouble = check(ctrsim, lint, desc, os.path.join(work, "m.ctr"))
            if trouble == "skip":
                skipped += 1
            elif trouble:
                failed += 1
                print("FAIL %s: %s" % (name, trouble))
            else:
                passed += 1
    print("%d passed, %d failed, %d skipped (ctrsim could not read them)" % (passed, failed, skipped))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
