"""ctrsim-check's JSON and JUnit XML read back by real readers, Python's json
and junitparser (Debian package python3-junitparser), and compared with the
text form of the same check: the same cases, messages and totals. Then the
limit of --all against the model's own list of differences, and the cut of
a long trace.

Run as: read_formats.py CTRSIM_CHECK EXAMPLES_DIR
The JUnit reader is skipped where junitparser is missing, except under CI.
"""
import itertools
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "property"))
from generated_machines import Machine, configurations, parse  # noqa: E402

try:
    import junitparser
except ImportError:
    junitparser = None

# Counts the a's in c1 and drains them at the end in two steps each; an
# \xe9 after an a starts a loop.
PUMP = b"(#, a, *, *) -> (#, +, =)\n(#, \xe9, >, *) -> (#p, =, =)\n(#p, , *, *) -> (#p, =, +)\n" \
       b"(#, , >, *) -> (#q, -, =)\n(#q, , *, *) -> (#, =, =)\n"
# Long runs: each a adds 8 to c1 in 9 steps; at the end c1 moves into c2.
LONG = b"(#, a, *, *) -> (#1, +, =)\n" + b"".join(b"(#%d, , *, *) -> (#%d, +, =)\n" % (i, i + 1) for i in range(1, 8)) \
       + b"(#8, , *, *) -> (#, =, =)\n(#, , >, *) -> (#, -, +)\n"
TESTS = b"accept a\nreject \xe9\"\\\nreject a&<b>'\naccept\n// comment\nreject aa\xe9\r\naccept " + b"a" * 20 + b"\n"


def run(check, *args):
    return subprocess.run([check] + list(args), capture_output=True, timeout=300)


def text_lines(done):
    return done.stdout.decode("latin-1").split("\n")[:-1]


def check_tests_mode(check, work, problems):
    """Without a reference: every line of TESTS, failures and passes."""
    machine, tests = os.path.join(work, "pump.ctr"), os.path.join(work, "t.tests")
    args = [machine, tests, "--max-steps", "40"]
    text, doc, xml = run(check, *args), run(check, *args, "--format", "json"), run(check, *args, "--format=junit")
    if not (text.returncode == doc.returncode == xml.returncode == 1):
        problems.append("statuses %d %d %d" % (text.returncode, doc.returncode, xml.returncode))
    doc = json.loads(doc.stdout)
    strings = [line.split(b" ", 1)[1].removesuffix(b"\r") if b" " in line else b"" for line in TESTS.split(b"\n")
               if line and not line.startswith(b"//")]
    if [c["string"].encode("latin-1") for c in doc["cases"]] != strings:
        problems.append("JSON strings %r" % [c["string"] for c in doc["cases"]])
    if {c["outcome"] for c in doc["cases"]} != {"ACCEPT", "REJECT", "LOOP", "UNKNOWN"}:
        problems.append("JSON outcomes %r" % [c["outcome"] for c in doc["cases"]])
    failing = [c for c in doc["cases"] if not c["passed"]]
    lines = text_lines(text)
    if len(lines) != len(failing) + 1 or lines[-1] != "%d passed, %d failed" % (doc["totals"]["passed"],
                                                                                doc["totals"]["failed"]):
        problems.append("text %r against JSON totals %r" % (lines, doc["totals"]))
    for c, line in zip(failing, lines):
        if not line.startswith("%s:%d: " % (tests, c["line"])) or c["expected"] not in line:
            problems.append("text line %r for JSON case %r" % (line, c))
    if junitparser:
        suites = list(junitparser.JUnitXml.fromstring(xml.stdout))
        cases = list(suites[0])
        if len(suites) != 1 or suites[0].tests != len(doc["cases"]) or suites[0].failures != len(failing):
            problems.append("JUnit suite %r" % suites)
        messages = [r.message for c in cases for r in c.result]
        if len(cases) != len(doc["cases"]) or [line.split(": ", 2)[2] for line in lines[:-1]] != messages:
            problems.append("JUnit messages %r against text %r" % (messages, lines))
        if [c.name.split(": ", 1)[0] for c in cases] != ["%s:%d" % (tests, c["line"]) for c in doc["cases"]]:
            problems.append("JUnit names %r" % [c.name for c in cases])


def check_reference_mode(check, examples, work, problems):
    """With a reference and --all: more differences than are listed; the
    listed ones are the first in length-then-byte order by the model's own
    runs, in all three forms."""
    ref, desc = os.path.join(examples, "anbn.ctr"), os.path.join(examples, "equal_ab.ctr")
    args = ["--reference", ref, desc, "--all"]
    text, doc, xml = run(check, *args), run(check, *args, "--format", "json"), run(check, *args, "--format", "junit")
    doc = json.loads(doc.stdout)
    models = []
    for path in (ref, desc):
        with open(path, "rb") as f:
            models.append(Machine(parse(f.read())))

    def accepts(machine, s):
        *_, (state, pos, c1, c2) = configurations(machine, s)
        return pos == len(s) and c1 == 0 and c2 == 0

    strings = [bytes(p) for n in range(11) for p in itertools.product(b"ab", repeat=n)]
    differ = [s for s in strings if accepts(models[0], s) != accepts(models[1], s)]
    totals = doc["totals"]
    if [c["string"].encode() for c in doc["cases"]] != differ[:100] or totals["differences"] != len(differ) \
            or totals["strings"] != len(strings) or totals["listed"] != 100:
        problems.append("JSON lists %d of %d differences, the model %d" % (len(doc["cases"]), totals["differences"],
                                                                          len(differ)))
    lines = text_lines(text)
    summary = "%d differences on %d strings up to length 10, the first 100 listed" % (len(differ), len(strings))
    if len(lines) != 101 or lines[-1] != summary or text.returncode != 1:
        problems.append("text %r" % lines[-3:])
    if [line.split('"')[1] for line in lines[:-1]] != [s.decode() for s in differ[:100]]:
        problems.append("text strings differ from the model's")
    if junitparser:
        # One test case a length, failing with the first difference of that
        # length as the text lists it, when it is among those listed.
        suite = next(iter(junitparser.JUnitXml.fromstring(xml.stdout)))
        properties = {p.name: p.value for p in suite.properties()}
        lengths = sorted({len(s) for s in differ})
        if suite.tests != 11 or suite.failures != len(lengths) or properties.get("differences") != str(len(differ)):
            problems.append("JUnit suite: %d tests, properties %r" % (suite.tests, properties))
        listed = dict(zip(differ[:100], lines[:-1]))
        want = []
        for n in lengths:
            count = sum(len(s) == n for s in differ)
            counts = "%d of %d strings %s" % (count, 2 ** n, "differs" if count == 1 else "differ")
            first = next(s for s in differ if len(s) == n)
            want.append("%s (%s)" % (listed[first], counts) if first in listed else counts)
        if [r.message for c in suite for r in c.result] != want:
            problems.append("JUnit messages %r, from the text %r" % ([r.message for c in suite for r in c.result], want))


def check_trace_cut(check, work, problems):
    """A trace of more steps than are shown ends with the count of the rest."""
    ref, desc, tests = (os.path.join(work, n) for n in ("a_star.ctr", "long.ctr", "long.tests"))
    done = run(check, "--reference", ref, desc, tests, "--max-length", "0", "--trace")
    lines = text_lines(done)
    # a^128: 128 * 9 steps, then 1024 moving c1 into c2; 1000 of them shown.
    want_head = "%s:1: \"%s\": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 1024)" % (tests, "a" * 128)
    at = lines.index("trace on %s:" % desc) if "trace on %s:" % desc in lines else -1
    if done.returncode != 1 or lines[0] != want_head or at != 2 + 129 or len(lines) != at + 1 + 1001 + 1 \
            or lines[-1] != "... %d more steps" % (128 * 9 + 1024 - 1000):
        problems.append("trace: status %d, %d lines, %r ... %r" % (done.returncode, len(lines), lines[:2], lines[-2:]))


def main():
    check, examples = sys.argv[1], sys.argv[2]
    if junitparser is None:
        if os.environ.get("CI"):
            print("FAIL junitparser is missing (Debian package python3-junitparser)")
            print("0 passed, 1 failed")
            return 1
        print("skipped the JUnit reader: junitparser is missing (Debian package python3-junitparser)")
    passed = failed = 0
    with tempfile.TemporaryDirectory() as work:
        for name, data in (("pump.ctr", PUMP), ("t.tests", TESTS), ("a_star.ctr", b"(#, a, *, *) -> (#, =, =)\n"),
                           ("long.ctr", LONG), ("long.tests", b"accept " + b"a" * 128 + b"\n")):
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        for name, test in (("without a reference", lambda p: check_tests_mode(check, work, p)),
                           ("with a reference and --all", lambda p: check_reference_mode(check, examples, work, p)),
                           ("a long trace", lambda p: check_trace_cut(check, work, p))):
            problems = []
            test(problems)
            if problems:
                failed += 1
                print("FAIL %s:\n  %s" % (name, "\n  ".join(problems)))
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
