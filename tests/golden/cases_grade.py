# ctrsim-grade: the gradebook of a class, scoring, and what ends a run early.
from cases_reference import ANBN_TO_149
from golden import case

ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# A class graded against ANBN up to length 6 and four lines: right (written
# otherwise), wrong on the empty string only, wrong at length 6 only (it
# counts at most two a's before the b's), never halting once the b's have
# paid back every a (a counter moved back and forth, one more each round:
# no loop proof), refused by ctrsim, and the right machine saved with CRLF.
CLASS = {
    "right.ctr": b"// a^n b^n, with a state for the b part\n(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#bs, -, =)\n"
                 b"(#bs, b, >, =) -> (#bs, -, =)\n",
    "empty.ctr": ANBN + b"(#, , =, =) -> (#0, +, =)\n",
    "short.ctr": b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
                 b"(#3, a, *, =) -> (#3, +, =)\n(#1, b, >, =) -> (#b, -, =)\n(#2, b, >, =) -> (#b, -, =)\n"
                 b"(#b, b, >, =) -> (#b, -, =)\n",
    "loops.ctr": ANBN + b"(#b, , =, =) -> (#u, =, =)\n(#u, , >, *) -> (#u, -, +)\n(#u, , =, *) -> (#d, =, +)\n"
                        b"(#d, , *, >) -> (#d, +, -)\n(#d, , *, =) -> (#u, =, =)\n",
    "refused.ctr": b"(#, a, *, =) -> (#, +, =)\n(#, bb, >, =) -> (#b, -, =)\n",
    "crlf.ctr": ANBN.replace(b"\n", b"\r\n"),
}
# Written as people write them: CRLF, a quoted string, a word in capitals, a tab.
TESTS = {"t.tests": b'accept aabb\r\nreject "aab"\r\n// the empty string\r\nACCEPT\r\nreject\tba\r\n'}
ARGS = ["--reference", "{desc}", "--tests", "t.tests", "--max-length", "6"]
HEADER = b"file,load,score,maximum,passed,failed,undecided,counterexample,diagnostics\r\n"
USAGE = (b"Usage: ctrsim-grade --reference REF [--tests TESTS] [--hidden-tests TESTS] [--max-length N] "
         b"[--alphabet CHARS] [--max-steps S] [--jobs N] [--feedback DIR] [--all-or-nothing] [--prove] "
         b"[--format csv|json|gradescope|prairielearn] SUBMISSION...\n"
         b"       ctrsim-grade --help | --version\n")

CASES = [
    case("the gradebook of a class", desc=ANBN, args=ARGS + list(CLASS), files=dict(CLASS, **TESTS),
         stdout=HEADER + b"right.ctr,loaded,11,11,11,0,0,,0\r\n"
                         b'empty.ctr,loaded,9,11,9,2,0,"""""",1\r\n'
                         b'short.ctr,loaded,10,11,10,1,0,"""aaabbb""",0\r\n'
                         b'loops.ctr,loaded,5,11,5,6,0,"""ab""",0\r\n'
                         b"refused.ctr,refused,0,11,0,11,0,,1\r\n"
                         b"crlf.ctr,refused,0,11,0,11,0,,3\r\n",
         status=1),
    case("every point earned", desc=ANBN, args=ARGS + ["right.ctr", "m.ctr"], files=dict(CLASS, **TESTS),
         stdout=HEADER + b"right.ctr,loaded,11,11,11,0,0,,0\r\nm.ctr,loaded,11,11,11,0,0,,0\r\n"),
    case("all or nothing", desc=ANBN, args=ARGS + ["--all-or-nothing", "right.ctr", "short.ctr"],
         files=dict(CLASS, **TESTS),
         stdout=HEADER + b'right.ctr,loaded,11,11,11,0,0,,0\r\nshort.ctr,loaded,0,11,10,1,0,"""aaabbb""",0\r\n',
         status=1),
    case("paths with commas and quotes are quoted", desc=ANBN, args=["--reference", "{desc}", "a,\"b\".ctr"],
         files={"a,\"b\".ctr": b"(#, a, *, =) -> (#, +, =)\n"},
         stdout=HEADER + b'"a,""b"".ctr",loaded,6,11,6,5,0,"""ab""",0\r\n', status=1),
    case("a submission that cannot be read is refused", desc=ANBN, args=["--reference", "{desc}", "gone.ctr"],
         stdout=HEADER + b"gone.ctr,refused,0,11,0,11,0,,0\r\n", status=1),
    # Where the reference itself reaches the bound nothing is expected: no
    # point, but no failure either.
    case("strings the reference leaves undecided", desc=CLASS["loops.ctr"],
         args=["--reference", "{desc}", "--max-length", "3", "--max-steps", "1000", "m.ctr"],
         stdout=HEADER + b"m.ctr,loaded,2,4,2,0,2,,0\r\n", status=4),
    case("the reference's outcome is followed, and a line that says otherwise is pointed out", desc=ANBN,
         args=["--reference", "{desc}", "--tests", "t.tests", "--max-length", "0", "m.ctr"],
         files={"t.tests": b"accept ab\naccept ba\n"},
         stdout=HEADER + b"m.ctr,loaded,3,3,3,0,0,,0\r\n",
         stderr=b"ctrsim-grade: warning: t.tests:2: the line says accept, the reference gives REJECT"
                b" (halted in #, c1 = 0, c2 = 0, input left)\n"),
    case("a reference that does not load", desc=CLASS["refused.ctr"], args=["--reference", "{desc}", "m.ctr"],
         stderr=b'ctrsim-grade: the reference m.ctr does not load: Parse error: line 2, 2, "b"\n'
                b"m.ctr:2:5: error: a symbol is one character; found 'bb'\n(#, bb, >, =) -> (#b, -, =)\n    ^~\n",
         status=3),
    # The tests reader is ctrsim-check's: a line of 300 symbols is graded
    # whole.
    case("a line of 300 symbols", desc=ANBN,
         args=["--reference", "{desc}", "--tests", "t.tests", "--max-length", "0", "m.ctr", "to149.ctr"],
         files={"t.tests": b"accept " + b"a" * 150 + b"b" * 150 + b"\n",
                "to149.ctr": ANBN_TO_149},
         stdout=HEADER + b"m.ctr,loaded,2,2,2,0,0,,0\r\n"
                         b'to149.ctr,loaded,1,2,1,1,0,"""' + b"a" * 150 + b"b" * 150 + b'""",0\r\n',
         status=1),
    case("every malformed line of a tests file, then nothing graded", desc=ANBN,
         args=["--reference", "{desc}", "--tests", "t.tests", "m.ctr"],
         files={"t.tests": b'accept ab\nmaybe ab\naccept "ab\n'},
         stderr=b't.tests:2:1: error: expected "accept STRING" or "reject STRING"\n'
                b"t.tests:3:8: error: the quoted string has no closing quote\n",
         status=2),
    case("a tests file that cannot be read", desc=ANBN, args=["--reference", "{desc}", "--tests", "gone", "m.ctr"],
         stderr=b"ctrsim-grade: cannot read gone: No such file or directory\n", status=2),
    case("no reference", desc=ANBN, args=["m.ctr"], stderr=USAGE, status=2),
    case("no submission", desc=ANBN, args=["--reference", "{desc}"], stderr=USAGE, status=2),
    case("no jobs", desc=ANBN, args=["--reference", "{desc}", "--jobs", "0", "m.ctr"], stderr=USAGE, status=2),
    case("a platform's results are for one submission", desc=ANBN,
         args=["--reference", "{desc}", "--format", "gradescope", "m.ctr", "m.ctr"], stderr=USAGE, status=2),
]
