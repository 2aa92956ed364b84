# ctrsim-grade: the gradebook of a class, scoring, and what ends a run early.
from cases_reference import ANBN_TO_149
from golden import case, usage_error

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
HEADER = b"file,load,score,maximum,passed,failed,undecided,counterexample,errors,warnings,notes,feedback\r\n"


def usage(line):
    return usage_error(b"ctrsim-grade", line)


# Submissions named as a spreadsheet would read a formula, each a machine
# that reads a's only: it first fails on "ab".
FORMULAS = {name: b"(#, a, *, =) -> (#, +, =)\n" for name in
            ('=HYPERLINK("http:x","click").ctr', "-x.ctr", "+a.ctr", "@a.ctr", "\tt.ctr", "\rr.ctr", "a,b.ctr")}
PARTLY = b'loaded,6,11,6,5,0,"""ab""",0,0,0,'
EMPTY_FAILS = b'differs on 1 of 1 string, the first \\"\\": expected ACCEPT, got REJECT (halted in #0, c1 = 1, c2 = 0)'


def not_gradable(name, maximum, says, diagnostics):
    """PrairieLearn's results for a submission that does not load: ctrsim's
    message and the diagnostics as format errors, the same in the message."""
    name = name.encode()
    errors = [b"ctrsim says: " + says[0]] + diagnostics
    message = name + b" does not load: 0 of %d points\\n\\nctrsim says: " % maximum + says[0] + b"\\n\\n" + \
        b"".join(diagnostics)
    return (b'{\n  "gradable": false,\n  "score": 0,\n  "format_errors": [' +
            b",\n    ".join(b'"' + e + b'"' for e in errors) + b'],\n  "message": "' + message + b'"\n}\n')


CASES = [
    case("the gradebook of a class", desc=ANBN, args=ARGS + list(CLASS), files=dict(CLASS, **TESTS),
         stdout=HEADER + b"right.ctr,loaded,11,11,11,0,0,,0,0,0,\r\n"
                         b'empty.ctr,loaded,9,11,9,2,0,"""""",0,0,1,\r\n'
                         b'short.ctr,loaded,10,11,10,1,0,"""aaabbb""",0,0,0,\r\n'
                         b'loops.ctr,loaded,5,11,5,6,0,"""ab""",0,0,0,\r\n'
                         b"refused.ctr,refused,0,11,0,11,0,,1,0,0,\r\n"
                         b"crlf.ctr,refused,0,11,0,11,0,,3,0,0,\r\n",
         status=1),
    case("every point earned", desc=ANBN, args=ARGS + ["right.ctr", "m.ctr"], files=dict(CLASS, **TESTS),
         stdout=HEADER + b"right.ctr,loaded,11,11,11,0,0,,0,0,0,\r\nm.ctr,loaded,11,11,11,0,0,,0,0,0,\r\n"),
    case("all or nothing", desc=ANBN, args=ARGS + ["--all-or-nothing", "right.ctr", "short.ctr"],
         files=dict(CLASS, **TESTS),
         stdout=HEADER + b'right.ctr,loaded,11,11,11,0,0,,0,0,0,\r\nshort.ctr,loaded,0,11,10,1,0,"""aaabbb""",0,0,0,\r\n',
         status=1),
    case("paths with commas and quotes are quoted", desc=ANBN, args=["--reference", "{desc}", "a,\"b\".ctr"],
         files={"a,\"b\".ctr": b"(#, a, *, =) -> (#, +, =)\n"},
         stdout=HEADER + b'"a,""b"".ctr",loaded,6,11,6,5,0,"""ab""",0,0,0,\r\n', status=1),
    case("a submission that cannot be read is refused", desc=ANBN, args=["--reference", "{desc}", "gone.ctr"],
         stdout=HEADER + b"gone.ctr,refused,0,11,0,11,0,,0,0,0,\r\n", status=1),
    # Where the reference itself reaches the bound nothing is expected: no
    # point, but no failure either.
    case("strings the reference leaves undecided", desc=CLASS["loops.ctr"],
         args=["--reference", "{desc}", "--max-length", "3", "--max-steps", "1000", "m.ctr"],
         stdout=HEADER + b"m.ctr,loaded,2,4,2,0,2,,0,0,0,\r\n", status=4),
    case("the reference's outcome is followed, and a line that says otherwise is pointed out", desc=ANBN,
         args=["--reference", "{desc}", "--tests", "t.tests", "--max-length", "0", "m.ctr"],
         files={"t.tests": b"accept ab\naccept ba\n"},
         stdout=HEADER + b"m.ctr,loaded,3,3,3,0,0,,0,0,0,\r\n",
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
         stdout=HEADER + b"m.ctr,loaded,2,2,2,0,0,,0,0,0,\r\n"
                         b'to149.ctr,loaded,1,2,1,1,0,"""' + b"a" * 150 + b"b" * 150 + b'""",0,0,0,\r\n',
         status=1),
    case("every malformed line of a tests file, then nothing graded", desc=ANBN,
         args=["--reference", "{desc}", "--tests", "t.tests", "m.ctr"],
         files={"t.tests": b'accept ab\nmaybe ab\naccept "ab\n'},
         stderr=b't.tests:2:1: error: expected "accept STRING" or "reject STRING"\n'
                b"t.tests:3:8: error: the quoted string has no closing quote\n",
         status=2),
    case("a tests file that cannot be read", desc=ANBN, args=["--reference", "{desc}", "--tests", "gone", "m.ctr"],
         stderr=b"ctrsim-grade: cannot read gone: No such file or directory\n", status=2),
    case("no reference", desc=ANBN, args=["m.ctr"], stderr=usage(b"--reference REF is missing"), status=2),
    case("no submission", desc=ANBN, args=["--reference", "{desc}"], stderr=usage(b"no SUBMISSION given"),
         status=2),
    case("no jobs", desc=ANBN, args=["--reference", "{desc}", "--jobs", "0", "m.ctr"],
         stderr=usage(b"--jobs 0: at least 1"), status=2),
    case("a platform's results are for one submission", desc=ANBN,
         args=["--reference", "{desc}", "--format", "gradescope", "m.ctr", "m.ctr"],
         stderr=usage(b"--format gradescope: grades exactly one SUBMISSION, 2 given"), status=2),
    # A field that a spreadsheet would run as a formula gets a ' before it
    # (the feedback file's name too); a comma alone is enough to quote.
    case("fields a spreadsheet would read as formulas begin with '", desc=ANBN,
         args=["--reference", "{desc}", "--feedback", "fb"] + list(FORMULAS), files=FORMULAS,
         stdout=HEADER + b'"\'=HYPERLINK(""http:x"",""click"").ctr",' + PARTLY + b'"\'=HYPERLINK(_http_x_,_click_).ctr.txt"\r\n'
                         b"'-x.ctr," + PARTLY + b"_x.ctr.txt\r\n"
                         b"'+a.ctr," + PARTLY + b"'+a.ctr.txt\r\n"
                         b"'@a.ctr," + PARTLY + b"'@a.ctr.txt\r\n"
                         b"'\tt.ctr," + PARTLY + b"_t.ctr.txt\r\n"
                         b'"\'\rr.ctr",' + PARTLY + b"_r.ctr.txt\r\n"
                         b'"a,b.ctr",' + PARTLY + b'"a,b.ctr.txt"\r\n',
         status=1),
    # The platforms' message is the feedback: a machine that loads gets
    # ctrsim-lint's remarks after its grade.
    case("ctrsim-lint's remarks follow the grade and cost no point", desc=ANBN,
         args=["--reference", "{desc}", "--max-length", "1", "--format", "gradescope", "empty.ctr"], files=CLASS,
         stdout=b'{\n  "score": 1,\n  "output": "empty.ctr: 1 of 2 points\\n\\n'
                b'strings of length 0: ' + EMPTY_FAILS + b'\\n\\n'
                b'The shortest counterexample, \\"\\": expected ACCEPT, got REJECT (halted in #0, c1 = 1, c2 = 0)\\n'
                b'  step  the reference                                     |  empty.ctr\\n'
                b'     0                 #,                     ,   0,   0  |                 #,                     ,'
                b'   0,   0\\n'
                b'>    1                                                    |                #0,                     ,'
                b'   1,   0  (line 4)\\n'
                b'They part at step 1.\\n\\n'
                b"ctrsim-lint's remarks, which cost no points:\\n"
                b"empty.ctr:1:1: note: when # reads 'a' with c1 = 0 and c2 = 0, this line is taken and line 4, which"
                b" reads nothing, is not (the symbol wins)\\n(#, a, *, =) -> (#, +, =)\\n^~~~~~~~~~~~\\n\",\n"
                b'  "tests": [\n'
                b'    {"name": "strings of length 0", "score": 0, "max_score": 1, "status": "failed", "output": "' +
                EMPTY_FAILS + b'", "visibility": "visible"},\n'
                b'    {"name": "strings of length 1", "score": 1, "max_score": 1, "status": "passed", "output":'
                b' "agrees on all 2 strings", "visibility": "visible"}\n  ]\n}\n',
         status=1),
    case("a submission that is no text is named so, in one line", desc=ANBN,
         args=["--reference", "{desc}", "--format", "prairielearn", "nul.ctr"],
         files={"nul.ctr": b"(#, a, *, =) -> (#, +, =)\n\x00\x01"},
         stdout=not_gradable("nul.ctr", 11, [b'Parse error: line 2, 0, \\"\\"'],
                             [b"nul.ctr is not a text file: it holds a zero byte (byte 27 of 28)\\n"]),
         status=1),
    # No text: a zero byte, or more than a third of the bytes neither
    # printable, a tab, a line end nor UTF-8. A third is still text, and so
    # is a file of Latin-1 comments.
    *[case("a third of strange bytes or fewer is text, more is not: " + name, desc=ANBN,
           args=["--reference", "{desc}", "--max-length", "0", "--format", "prairielearn", name],
           files={name: data}, stdout=not_gradable(name, 1, [says], [shown]), status=1)
      for name, data, says, shown in [
          ("third.ctr", b"//" + b"\x01" * 10 + b"a" * 17 + b"\n", b"Error: no transitions from start state",
           b"third.ctr: error: no transition leaves the start state '#': ctrsim refuses such a description; add a"
           b" line that begins with '(#,'\\n"),
          ("more.ctr", b"//" + b"\x01" * 11 + b"a" * 16 + b"\n", b"Error: no transitions from start state",
           b"more.ctr is not a text file: 11 of 30 bytes are neither printable nor UTF-8\\n"),
          ("noise.ctr", bytes(range(1, 256)) * 4, b'Parse error: line 1, 0, \\"\\\\x01\\"',
           b"noise.ctr is not a text file: 628 of 1,020 bytes are neither printable nor UTF-8\\n"),
          ("latin1.ctr", b"// caf\xe9 cr\xe8me br\xfbl\xe9e\n(#, bb, >, =) -> (#b, -, =)\n",
           b'Parse error: line 2, 2, \\"b\\"',
           b"latin1.ctr:2:5: error: a symbol is one character; found 'bb'\\n(#, bb, >, =) -> (#b, -, =)\\n    ^~\\n")]],
    case("the first 50 diagnostics, then how many more", desc=ANBN,
         args=["--reference", "{desc}", "--format", "prairielearn", "many.ctr"],
         files={"many.ctr": b"(#, bb, >, =) -> (#b, -, =)\n" * 1051},
         stdout=not_gradable("many.ctr", 11, [b'Parse error: line 1, 2, \\"b\\"'],
                             [b"many.ctr:%d:5: error: a symbol is one character; found 'bb'\\n"
                              b"(#, bb, >, =) -> (#b, -, =)\\n    ^~\\n" % line for line in range(1, 51)] +
                             [b"... and 1,001 more\\n"]),
         status=1),
    # The message is cut at 300 bytes, the line to 160 around the column.
    case("a long line is shown around its column, a long message cut", desc=ANBN,
         args=["--reference", "{desc}", "--format", "prairielearn", "long.ctr"],
         files={"long.ctr": b"(#, a, *, =) -> (#, +, =)" + b" " * 500 + b"z" * 300 + b"\n"},
         stdout=not_gradable("long.ctr", 11, [b'Parse error: line 1, 7, \\"z\\"'],
                             [b"long.ctr:1:526: error: " + (b"expected the end of the line after ')', found '" +
                                                            b"z" * 300)[:300] + b"... (48 bytes left out)\\n"
                              b"..." + b" " * 40 + b"z" * 120 + b"... (665 bytes of the line left out)\\n" +
                              b" " * 43 + b"^" + b"~" * 119 + b"\\n"]),
         status=1),
]

# Wrong command lines: the arguments, and the line that names what is wrong.
# Nothing is read, so no file need exist.
REF = ["--reference", "r.ctr"]
WRONG = [
    (REF + ["--frobnicate", "m.ctr"], b"--frobnicate: unknown option"),
    (REF + ["--jobs=two", "m.ctr"], b"--jobs=two: not a number"),
    (REF + ["--jobs", "4097", "m.ctr"], b"--jobs 4097: at most 4096"),
    (REF + ["--max-length", "200", "m.ctr"], b"--max-length 200: at most 128"),
    (REF + ["--max-length=200", "m.ctr"], b"--max-length=200: at most 128"),
    (REF + ["--max-length", "abc", "m.ctr"], b"--max-length abc: not a number"),
    (REF + ["--max-steps=-5", "m.ctr"], b"--max-steps=-5: at least 0"),
    (REF + ["m.ctr", "--max-length"], b"--max-length: needs a value"),
    (REF + ["--time-limit", "0", "m.ctr"], b"--time-limit 0: at least 1"),
    (REF + ["--time-limit", "86401", "m.ctr"], b"--time-limit 86401: at most 86400"),
    (REF + ["--time-limit=1m", "m.ctr"], b"--time-limit=1m: not a number"),
    (REF + ["m.ctr", "--time-limit"], b"--time-limit: needs a value"),
    (REF + ["--format", "xml", "m.ctr"], b"--format xml: one of csv, json, gradescope, prairielearn"),
    (REF + ["--format=prairielearn", "a.ctr", "b.ctr", "c.ctr"],
     b"--format=prairielearn: grades exactly one SUBMISSION, 3 given"),
    (REF + ["--format", "prairielearn"], b"no SUBMISSION given"),
    (REF + ["--all-or-nothing=yes", "m.ctr"], b"--all-or-nothing=yes: takes no value"),
    (REF + ["--alphabet=", "m.ctr"], b"--alphabet=: empty; give the symbols of the strings"),
    (REF + ["--alphabet", "", "m.ctr"], b"--alphabet '': empty; give the symbols of the strings"),
    (["--reference=", "m.ctr"], b"--reference=: empty; give a file name"),
    (REF + ["--tests", "", "m.ctr"], b"--tests '': empty; give a file name"),
    (REF + ["--hidden-tests=", "m.ctr"], b"--hidden-tests=: empty; give a file name"),
    (REF + ["--feedback=", "m.ctr"], b"--feedback=: empty; give a directory name"),
    (["--tests", "t.tests", "m.ctr"], b"--reference REF is missing"),
    (REF + ["--"], b"no SUBMISSION given"),
    (["--version=1"], b"--version=1: takes no value"),
]

CASES += [case("wrong: " + " ".join(args), args=args, stderr=usage(line), status=2) for args, line in WRONG] + [
    # After "--" every argument is a submission.
    case("-- ends the options", desc=ANBN, args=["--reference", "{desc}", "--", "--jobs=0"],
         files={"--jobs=0": ANBN}, stdout=HEADER + b"'--jobs=0,loaded,11,11,11,0,0,,0,0,0,\r\n"),
    case("the time limit in range", desc=ANBN, args=["--reference", "{desc}", "--time-limit", "86400", "m.ctr"],
         stdout=HEADER + b"m.ctr,loaded,11,11,11,0,0,,0,0,0,\r\n"),
]
