# ctrsim-grade --prove: one more point, for a proof that a submission has
# the reference's outcome on every string; a submission wrong only on
# a^6 b^6, or one that counts at most two a's, passes every length up to 2
# and loses that point; one that may run for ever, or whose reference may,
# leaves it undecided, and so does one beyond the prover. Where
# the proof fails, a difference found far beyond the exploration (a^37 b^37,
# a student's surplus past five climbed twice) loses the point and is the
# counterexample.
import os

from golden import case

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def machine(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


ANBN = machine("examples/anbn.ctr")
CLASS = {
    "right.ctr": machine("examples/rewritten/anbn.ctr"),
    "a6b6.ctr": machine("tests/prove/machines/anbn_but_a6b6.ctr"),
    "short.ctr": b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
                 b"(#3, a, *, =) -> (#3, +, =)\n(#1, b, >, =) -> (#b, -, =)\n(#2, b, >, =) -> (#b, -, =)\n"
                 b"(#b, b, >, =) -> (#b, -, =)\n",
    "loops.ctr": machine("tests/prove/machines/anbn_loops_after_three_a.ctr"),
    "a37b37.ctr": machine("tests/prove/machines/anbn_but_a37b37.ctr"),
}
A37B37 = b"a" * 37 + b"b" * 37
# a^n b^n with 2^n in c1, beyond the prover against a^n b^n; and the
# machine that may run for ever after three a's, as the reference, going
# round #3 and #4.
POWERS = machine("tests/prove/machines/anbn_by_powers_of_two.ctr")
LOOPS_TWO = CLASS["loops.ctr"].replace(b"(#3, , *, *) -> (#3, =, =)\n",
                                       b"(#3, , *, *) -> (#4, =, =)\n(#4, , *, *) -> (#3, =, =)\n")
UNDECIDED = (b'"failed": 0, "undecided": 1, "counterexample": null, "errors": 0, "warnings": 0, "notes": 0,'
             b' "feedback": null')
ARGS = ["--reference", "{desc}", "--max-length", "2", "--prove"]


def one_submission(name, counts, proof):
    """The JSON gradebook of one submission of the class below, 3 of 4
    points on the lengths up to 2, with `counts` from "failed" to the
    counterexample and the proof's item from its result on."""
    return (b'{\n  "reference": "m.ctr",\n  "tests": null,\n  "hidden_tests": null,\n  "alphabet": "ab",\n'
            b'  "max_length": 2,\n  "max_steps": 1000000,\n  "all_or_nothing": false,\n  "maximum": 4,\n'
            b'  "submissions": [\n'
            b'    {"file": "' + name + b'", "load": "loaded", "score": 3, "maximum": 4, "passed": 3, ' + counts +
            b',\n      "message": null,\n      "diagnostics": [],\n      "items": [\n'
            b'        {"name": "strings of length 0", "result": "passed", "points": 1, "detail": "agrees on the 1'
            b' string"},\n'
            b'        {"name": "strings of length 1", "result": "passed", "points": 1, "detail": "agrees on all 2'
            b' strings"},\n'
            b'        {"name": "strings of length 2", "result": "passed", "points": 1, "detail": "agrees on all 4'
            b' strings"},\n'
            b'        {"name": "every string (proof)", "result": ' + proof + b'}\n'
            b'      ]}\n  ]\n}\n')
HEADER = b"file,load,score,maximum,passed,failed,undecided,counterexample,errors,warnings,notes,feedback\r\n"

CASES = [
    case("a class with a proof", desc=ANBN, args=ARGS + list(CLASS), files=CLASS,
         stdout=HEADER + b"right.ctr,loaded,4,4,4,0,0,,0,0,0,\r\n"
                         b'a6b6.ctr,loaded,3,4,3,1,0,"""aaaaaabbbbbb""",0,0,0,\r\n'
                         b'short.ctr,loaded,3,4,3,1,0,"""aaabbb""",0,0,0,\r\n'
                         b"loops.ctr,loaded,3,4,3,0,1,,0,0,0,\r\n"
                         b'a37b37.ctr,loaded,3,4,3,1,0,"""' + A37B37 + b'""",0,0,0,\r\n',
         status=1),
    case("a student's slip on a long string", desc=machine("examples/equal_ab.ctr"),
         args=["--reference", "{desc}", "--max-length", "4", "--prove", "surplus.ctr"],
         files={"surplus.ctr": machine("tests/prove/machines/equal_ab_surplus_in_states.ctr")},
         stdout=HEADER + b'surplus.ctr,loaded,5,6,5,1,0,"""aaaaaabbaabbbbb""",0,0,34,\r\n', status=1),
    case("the proof's item with a difference found by the runs", desc=ANBN,
         args=ARGS + ["--format", "json", "a37b37.ctr"], files=CLASS,
         stdout=one_submission(b"a37b37.ctr", b'"failed": 1, "undecided": 0, "counterexample": "' + A37B37 + b'", "errors": 0, "warnings": 0,'
                                b' "notes": 0, "feedback": null',
                               b'"failed", "points": 0, "detail": "differs on the longer string \\"' + A37B37 +
                               b'\\": expected ACCEPT, got REJECT (halted in #b37, c1 = 0, c2 = 1); length 74,'
                               b' shortest: no shorter string differs"'),
         status=1),
]
CASES += [
    case("the proof's item in JSON", desc=ANBN, args=ARGS + ["--format", "json", "loops.ctr"], files=CLASS,
         stdout=one_submission(b"loops.ctr", UNDECIDED,
                               b'"undecided", "points": 0, "detail": "has the reference\'s outcome on every string'
                               b' over {a, b} on which both halt, proven, but your machine may run for ever: its moves'
                               b' that read nothing could go round #3 without using up a counter (a test line with a'
                               b' string that leads it to #3 would show whether it does); certificate of 24 locations,'
                               b' 63 obligations checked by Z3"'),
         status=4),
    # What could not be shown, in the student's terms, and what may decide
    # it; the product's terms are left out.
    case("the proof's item without a proof", desc=ANBN, args=ARGS + ["--format", "json", "powers.ctr"],
         files={"powers.ctr": POWERS},
         stdout=one_submission(b"powers.ctr", UNDECIDED,
                               b'"undecided", "points": 0, "detail": "no proof for every string over {a, b}: could'
                               b' not rule out a string that the reference rejects, halting with input left, and your'
                               b' machine accepts, halting in #b after reading it all, with its c1 and c2 at 0; no'
                               b' string up to length 17 differs (a string of length 18 reaches the step bound), nor'
                               b' any of 396542 tries of strings of repeated blocks, up to 1024 symbols long; a higher'
                               b' --max-steps or test lines with longer strings of that kind may find one"'),
         status=4),
    case("the proof's item where the reference may run for ever", desc=LOOPS_TWO,
         args=ARGS + ["--format", "json", "right.ctr"], files=CLASS,
         stdout=one_submission(b"right.ctr", UNDECIDED,
                               b'"undecided", "points": 0, "detail": "has the reference\'s outcome on every string'
                               b' over {a, b} on which both halt, proven, but the reference may run for ever: its moves'
                               b' that read nothing could go round #3 and #4 without using up a counter (a test line'
                               b' with a string that leads it to one of them would show whether it does); certificate'
                               b' of 27 locations, 66 obligations checked by Z3"'),
         status=4),
]

# A submission with a^n b^n's outcomes that needs more than 1000000 steps on
# an unmatched b and 18 more symbols, against a line that rejects b^20: the
# proof for every string makes the line slow, not failed; --slow-fails keeps
# it failed. A reference past the bound leaves the line undecided, proof or
# not.
SLOW = machine("tests/prove/machines/anbn_doubles_after_unmatched_b.ctr")
B20 = b"b" * 20
SLOW_FILES = {"slow.ctr": SLOW, "t.tests": b"reject " + B20 + b"\n"}
SLOW_ARGS = ["--reference", "{desc}", "--tests", "t.tests", "--max-length", "0", "--prove"]
PROOF_ITEM = (b'        {"name": "every string (proof)", "result": "passed", "points": 1, "detail": "has the'
              b" reference's outcome on every string over {a, b}, proven; certificate of 45 locations, 87"
              b' obligations checked by Z3"}\n')


def slow_gradebook(counts, line):
    """The JSON gradebook of slow.ctr, with `counts` from "score" to the
    counterexample and the line's item from its result on."""
    return (b'{\n  "reference": "m.ctr",\n  "tests": "t.tests",\n  "hidden_tests": null,\n  "alphabet": "ab",\n'
            b'  "max_length": 0,\n  "max_steps": 1000000,\n  "all_or_nothing": false,\n  "maximum": 3,\n'
            b'  "submissions": [\n    {"file": "slow.ctr", "load": "loaded", ' + counts +
            b', "errors": 0, "warnings": 0, "notes": 0, "feedback": null,\n      "message": null,\n'
            b'      "diagnostics": [],\n      "items": [\n'
            b'        {"name": "strings of length 0", "result": "passed", "points": 1, "detail": "agrees on the 1'
            b' string"},\n'
            b'        {"name": "t.tests:1: \\"' + B20 + b'\\"", "result": ' + line + b'},\n' + PROOF_ITEM +
            b'      ]}\n  ]\n}\n')


CASES += [
    case("a slow line passed by the proof", desc=ANBN, args=SLOW_ARGS + ["--format", "json", "slow.ctr"],
         files=SLOW_FILES,
         stdout=slow_gradebook(b'"score": 3, "maximum": 3, "passed": 3, "failed": 0, "undecided": 0,'
                               b' "counterexample": null',
                               b'"passed", "points": 1, "detail": "correct (proven), but needs more than 1000000'
                               b' steps on \\"' + B20 + b'\\""')),
    case("a slow line failed with --slow-fails", desc=ANBN,
         args=SLOW_ARGS + ["--slow-fails", "--format", "json", "slow.ctr"], files=SLOW_FILES,
         stdout=slow_gradebook(b'"score": 2, "maximum": 3, "passed": 2, "failed": 1, "undecided": 0,'
                               b' "counterexample": "' + B20 + b'"',
                               b'"failed", "points": 0, "detail": "the outcome is right (proven), but the run is'
                               b' too slow: it needs more than 1000000 steps on \\"' + B20 + b'\\""'),
         status=1),
    case("a reference past the step bound leaves the line undecided", desc=SLOW,
         args=SLOW_ARGS + ["anbn.ctr"], files={"anbn.ctr": ANBN, "t.tests": SLOW_FILES["t.tests"]},
         stdout=HEADER + b"anbn.ctr,loaded,2,3,2,0,1,,0,0,0,\r\n",
         stderr=b"ctrsim-grade: warning: t.tests:1: the line says reject, the reference gives UNKNOWN (no halt or"
                b" loop proof within 1000000 steps)\n",
         status=4),
    case("--slow-fails without --prove", desc=ANBN, args=["--reference", "{desc}", "--slow-fails", "slow.ctr"],
         files=SLOW_FILES,
         stderr=b"ctrsim-grade: --slow-fails: only with --prove\nTry 'ctrsim-grade --help' for more information.\n",
         status=2),
]
