# ctrsim-check: graded strings, the report of failing cases, load errors.
from golden import case, parse_error, usage_error, NO_START, CAUTION_MAYBE

ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# Takes exactly three steps that read nothing on every string, then halts.
THREE = b"(#, , =, *) -> (#1, +, =)\n(#1, , >, *) -> (#2, -, =)\n(#2, , *, *) -> (#3, =, =)\n"
LOOP = b"(#, , *, *) -> (#, =, =)\n"
# c1 doubled by twenty rounds of moves that read nothing, each in states of
# its own, then drained: the run halts after some 4 * 2^20 steps, undecided
# at the default bound, with or without the closed sets of a prover
# (cases_prove.py).
SLOW = b"(#, , =, =) -> (#g0, +, =)\n" + b"".join(
    b"(#g%d, , >, *) -> (#g%dx, -, +)\n(#g%dx, , *, *) -> (#g%d, =, +)\n(#g%d, , =, *) -> (#g%db, =, =)\n"
    b"(#g%db, , *, >) -> (#g%db, +, -)\n(#g%db, , *, =) -> (#g%d, =, =)\n" % ((i,) * 9 + (i + 1,))
    for i in range(20)) + b"(#g20, , >, *) -> (#g20, -, =)\n"
# Reads the input into c2, then drains c2 and pumps c1 for ever:
# # -> #d, then #d <-> #e with c1 + 1 each time round.
PUMP = (b"(#, a, *, *) -> (#, =, +)\n(#, , *, *) -> (#d, =, =)\n(#d, , *, >) -> (#d, =, -)\n"
        b"(#d, , *, =) -> (#e, +, =)\n(#e, , *, *) -> (#d, =, =)\n")
# c1 and c2 grow from zero at the first step, then the run halts: no loop.
GROWN_FROM_ZERO = b"(#, , =, =) -> (#, +, +)\n(#, , >, >) -> (#, =, -)\n(#, , >, =) -> (#h, =, =)\n"
ARGS = ("{desc}", "t.tests")
# Refused for its blank line; ctrsim-lint also finds a wrong symbol and warns.
MAY_MEET_ZERO = (b"this decrement of c1 may meet zero: the condition '*' lets c1 be 0 here, and '-' then leaves it"
                 b" at 0; use '>' to decrement only a counter above zero")
BROKEN = b"(#, a, *, *) -> (#q, =, =)\n\n(#, bb, *, *) -> (#q, =, =)\n(#q, , *, *) -> (#q, -, =)\n"
# 4000 lines of a^n b^n and a^n b^(n-1) of varied lengths, about 350 KB.
LONG_LIST = b"\n".join(b"accept %s%s" % (b"a" * n, b"b" * n) if i % 2 else b"reject %s%s" % (b"a" * n, b"b" * (n - 1))
                       for i, n in ((i, 1 + i * 7 % 64) for i in range(4000)))


def usage(line):
    return usage_error(b"ctrsim-check", line)


# \xHH with every hexadecimal digit of either case in both places, each
# written and as the report shows the byte (0 only beside another digit: a
# zero byte ends the string); and the bytes next to the digits, which are
# not digits, in either place.
HEX_DIGITS = [(b"11", b"\\x11"), (b"22", b'\\"'), (b"33", b"3"), (b"44", b"D"), (b"55", b"U"),
              (b"66", b"f"), (b"77", b"w"), (b"88", b"\\x88"), (b"99", b"\\x99"), (b"aa", b"\\xAA"),
              (b"bb", b"\\xBB"), (b"cc", b"\\xCC"), (b"dd", b"\\xDD"), (b"ee", b"\\xEE"), (b"ff", b"\\xFF"),
              (b"AA", b"\\xAA"), (b"BB", b"\\xBB"), (b"CC", b"\\xCC"), (b"DD", b"\\xDD"), (b"EE", b"\\xEE"),
              (b"FF", b"\\xFF"), (b"0f", b"\\x0F"), (b"F0", b"\\xF0"), (b"1a", b"\\x1A"), (b"A1", b"\\xA1"),
              (b"9A", b"\\x9A"), (b"e9", b"\\xE9")]
NOT_HEX_DIGITS = b"/:@G`g"
UNKNOWN_ESCAPE = b"error: unknown escape: write \\\", \\\\ or \\x and two hexadecimal digits"

# The bytes on the edges of printable ASCII, alone and together: as written
# in a tests file, as the text report and JUnit show them (\xHH), and as JSON
# does (\u00HH). ANBN halts on each at once.
EDGES = [(b"\\x1f", b"\\x1F", b"\\u001F"), (b"\\x20", b" ", b" "), (b"\\x7e", b"~", b"~"),
         (b"\\x7f", b"\\x7F", b"\\u007F"), (b"\\x80", b"\\x80", b"\\u0080"), (b"\\xff", b"\\xFF", b"\\u00FF"),
         (b"\\x1f ~\\x7f\\x80\\xff", b"\\x1F ~\\x7F\\x80\\xFF", b"\\u001F ~\\u007F\\u0080\\u00FF")]
EDGE_TESTS = {"t.tests": b"".join(b'accept "%s"\n' % written for written, _, _ in EDGES)}
EDGE_REJECT = b"expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)"
# The same bytes, but the blank, as a condition that ctrsim refuses: ctrsim's
# message and ctrsim-lint's diagnostic in JUnit and JSON. Each byte, as they
# show it and as JSON does, and the caret under it.
REFUSED_EDGES = [(b"\x1f", b"\\x1F", b"\\u001F", b"^~~~"), (b"~", b"~", b"~", b"^"),
                 (b"\x7f", b"\\x7F", b"\\u007F", b"^~~~"), (b"\x80", b"\\x80", b"\\u0080", b"^~~~"),
                 (b"\xff", b"\\xFF", b"\\u00FF", b"^~~~")]

CASES = [
    case("all pass", desc=ANBN, args=ARGS,
         files={"t.tests": b"accept aabb\nreject aab\n// a comment\n\naccept \naccept\nreject ba\n"},
         stdout=b"5 passed, 0 failed\n"),
    case("failures name the line, the string and what happened", desc=ANBN, args=ARGS,
         files={"t.tests": b"// header\naccept aab\n\nreject ab\naccept abb\naccept \"ab\\\"\\\\\\xe9\\x0D\"\n"},
         stdout=b't.tests:2: "aab": expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)\n'
                b't.tests:4: "ab": expected REJECT, got ACCEPT\n'
                b't.tests:5: "abb": expected ACCEPT, got REJECT (halted in #b, c1 = 0, c2 = 0, input left)\n'
                b't.tests:6: "ab\\"\\\\\\xE9\\x0D": expected ACCEPT, got REJECT'
                b' (halted in #b, c1 = 0, c2 = 0, input left)\n'
                b"0 passed, 4 failed\n",
         status=1),
    case("a loop fails both words", desc=LOOP, args=ARGS, files={"t.tests": b"reject a\naccept\n"},
         stdout=b't.tests:1: "a": expected REJECT, got a run that loops forever: from step 0, every step it returns to #'
                b' with the same counters\n'
                b't.tests:2: "": expected ACCEPT, got a run that loops forever: from step 0, every step it returns to #'
                b' with the same counters\n0 passed, 2 failed\n', status=1),
    case("a loop that grows a counter, from its first step", desc=PUMP, args=ARGS,
         files={"t.tests": b"reject aaaa\nreject\n"},
         stdout=b't.tests:1: "aaaa": expected REJECT, got a run that loops forever: from step 10, every 2 steps it returns to #e'
                b' with c1 + 1\n'
                b't.tests:2: "": expected REJECT, got a run that loops forever: from step 2, every 2 steps it returns to #e'
                b' with c1 + 1\n0 passed, 2 failed\n', status=1),
    case("counters grown from zero prove no loop", desc=GROWN_FROM_ZERO, args=ARGS,
         files={"t.tests": b"accept\n"},
         stdout=b't.tests:1: "": expected ACCEPT, got REJECT (halted in #h, c1 = 1, c2 = 0)\n0 passed, 1 failed\n',
         status=1),
    case("no halt and no proof within the default bound", desc=SLOW, args=ARGS, files={"t.tests": b"reject\n"},
         stdout=b't.tests:1: "": expected REJECT, got no halt or loop proof within 1000000 steps\n'
                b"0 passed, 1 failed\n", status=1),
    case("a run that halts after exactly the bound", desc=THREE, args=("--max-steps", "3") + ARGS,
         files={"t.tests": b"accept \n"}, stdout=b"1 passed, 0 failed\n"),
    case("a run one step over the bound", desc=THREE, args=ARGS + ("--max-steps=2",),
         files={"t.tests": b"accept \n"},
         stdout=b't.tests:1: "": expected ACCEPT, got no halt or loop proof within 2 steps\n'
                b"0 passed, 1 failed\n", status=1),
    case("a zero byte ends the string as in ctrsim", desc=ANBN, args=ARGS, files={"t.tests": b"accept ab\0bb\n"},
         stdout=b"1 passed, 0 failed\n"),
    case("empty list", desc=ANBN, args=ARGS, files={"t.tests": b""}, stdout=b"0 passed, 0 failed\n"),
    case("last line without newline", desc=ANBN, args=ARGS, files={"t.tests": b"accept ab\nreject a"},
         stdout=b"2 passed, 0 failed\n"),
    case("malformed line", desc=ANBN, args=ARGS, files={"t.tests": b"accept ab\n\nacceptab\n"},
         stderr=b't.tests:3:1: error: expected "accept STRING" or "reject STRING"\n', status=2),
    # A string is run whole, whatever its length, not in ctrsim's pieces of
    # 128 bytes: a^150 b^150 in pieces would be rejected.
    case("strings over 128 bytes", desc=ANBN, args=ARGS,
         files={"t.tests": b"accept " + b"a" * 150 + b"b" * 150 + b"\nreject " + b"a" * 129 + b"\naccept " +
                           b"a" * 64 + b"b" * 65 + b"\n"},
         stdout=b't.tests:3: "' + b"a" * 64 + b"b" * 65 + b'": expected ACCEPT, got REJECT (halted in #b, c1 = 0,'
                b" c2 = 0, input left)\n2 passed, 1 failed\n", status=1),
    case("string of exactly 128 bytes", desc=ANBN, args=ARGS,
         files={"t.tests": b"accept " + b"a" * 64 + b"b" * 64 + b"\n"}, stdout=b"1 passed, 0 failed\n"),
    # Tests files as people write them.
    case("CRLF line ends, blanks and tabs, words in any case", desc=ANBN, args=ARGS,
         files={"t.tests": b"accept aabb\r\nREJECT \t aab\r\n\tAccept\tab\r\n   \r\n  // note\r\nreject ab\r"},
         stdout=b't.tests:6: "ab": expected REJECT, got ACCEPT\n3 passed, 1 failed\n', status=1),
    case("quoted strings with the report's escapes", desc=ANBN, args=ARGS,
         files={"t.tests": b'accept " a"\naccept "\\x0d"\nreject "a\\x62"\naccept "\\"ab\\\\"\naccept "\t\xe9"  \t\n'
                           b'accept ""\naccept a"b\naccept "ab\\x00ba"\n'},
         stdout=b't.tests:1: " a": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                b't.tests:2: "\\x0D": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                b't.tests:3: "ab": expected REJECT, got ACCEPT\n'
                b't.tests:4: "\\"ab\\\\": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                b't.tests:5: "\\x09\\xE9": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                b't.tests:7: "a\\"b": expected ACCEPT, got REJECT (halted in #, c1 = 1, c2 = 0, input left)\n'
                b"2 passed, 6 failed\n", status=1),
    case("every hexadecimal digit in \\xHH", desc=ANBN, args=ARGS,
         files={"t.tests": b"".join(b'accept "\\x%s"\n' % written for written, _ in HEX_DIGITS)},
         stdout=b"".join(b't.tests:%d: "%s": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                         % (line, shown) for line, (_, shown) in enumerate(HEX_DIGITS, 1))
                + b"0 passed, %d failed\n" % len(HEX_DIGITS), status=1),
    case("the bytes next to the hexadecimal digits in \\xHH", desc=ANBN, args=ARGS,
         files={"t.tests": b"".join(b'accept "\\x%c1"\nreject "\\x1%c"\n' % (c, c) for c in NOT_HEX_DIGITS)},
         stderr=b"".join(b"t.tests:%d:9: %s\n" % (line, UNKNOWN_ESCAPE) for line in range(1, 2 * len(NOT_HEX_DIGITS) + 1)),
         status=2),
    case("a quoted string of 128 bytes written in 514, and one of 300", desc=ANBN, args=ARGS,
         files={"t.tests": b'reject "' + b"\\x61" * 128 + b'"\naccept "' + b"\\x61" * 150 + b"\\x62" * 150 + b'"\n'},
         stdout=b"2 passed, 0 failed\n"),
    case("every malformed line at once, and nothing graded", desc=ANBN, args=ARGS,
         files={"t.tests": b'acceptab\naccept ab\naccept "ab\nreject "a\\qb"\n  accept "ab" x\nfrobnicate x\n'
                           b'accept"ab"\nreject "\\x6"\n'},
         stderr=b't.tests:1:1: error: expected "accept STRING" or "reject STRING"\n'
                b"t.tests:3:8: error: the quoted string has no closing quote\n"
                b"t.tests:4:10: error: unknown escape: write \\\", \\\\ or \\x and two hexadecimal digits\n"
                b"t.tests:5:15: error: only blanks may follow the closing quote\n"
                b't.tests:6:1: error: expected "accept STRING" or "reject STRING"\n'
                b't.tests:7:1: error: expected "accept STRING" or "reject STRING"\n'
                b"t.tests:8:9: error: unknown escape: write \\\", \\\\ or \\x and two hexadecimal digits\n",
         status=2),
    case("a malformed line stops a comparison before it starts", desc=ANBN, args=("--reference", "{desc}", "{desc}",
                                                                                   "t.tests", "--format", "json"),
         files={"t.tests": b"accept ab\nmaybe ab\n"},
         stderr=b't.tests:2:1: error: expected "accept STRING" or "reject STRING"\n', status=2),
    # Lines across the reader's blocks of 256 KiB, the last without a newline.
    case("lines across read blocks", desc=ANBN, args=ARGS, files={"t.tests": LONG_LIST},
         stdout=b"%d passed, 0 failed\n" % (LONG_LIST.count(b"\n") + 1)),
    case("a CRLF line end split between two read blocks", desc=ANBN, args=ARGS,
         files={"t.tests": b"//" + b"x" * (262134 - 4) + b"\r\n" + b"accept ab\r\nreject a\r\n"},
         stdout=b"2 passed, 0 failed\n"),
    case("a malformed line past the first block, after one longer than a block", desc=ANBN, args=ARGS,
         files={"t.tests": LONG_LIST + b"\naccept " + b"ab" * 200000 + b"\nreject x\nreject b\n\nhello"},
         stderr=b't.tests:%d:1: error: expected "accept STRING" or "reject STRING"\n' % (LONG_LIST.count(b"\n") + 6),
         status=2),
    case("a line longer than a block, graded whole", desc=ANBN, args=ARGS,
         files={"t.tests": LONG_LIST + b"\naccept " + b"a" * 200000 + b"b" * 200000 + b"\nreject " + b"ab" * 200000},
         stdout=b"%d passed, 0 failed\n" % (LONG_LIST.count(b"\n") + 3)),
    # More than the 1 MiB of report held back while the list is checked: the
    # rest is graded in a second reading, from the line where grading stopped.
    case("a report longer than what is held back", desc=ANBN, args=ARGS,
         files={"t.tests": b"".join(b"reject a%sb\n" % (b"a" * (i % 50) + b"b" * (i % 50)) for i in range(30000))},
         stdout=b"".join(b't.tests:%d: "a%sb": expected REJECT, got ACCEPT\n' % (i + 1, b"a" * (i % 50) + b"b" * (i % 50))
                         for i in range(30000)) + b"0 passed, 30000 failed\n", status=1),
    case("a malformed line after the report outgrew what is held back", desc=ANBN, args=ARGS,
         files={"t.tests": b"reject ab\n" * 30000 + b"rejectab\n"},
         stderr=b't.tests:30001:1: error: expected "accept STRING" or "reject STRING"\n', status=2),
    case("a list from a pipe, read once and kept", desc=ANBN, args=("{desc}", "/dev/stdin"),
         stdin=b"accept ab\nreject a\naccept b\n",
         stdout=b'/dev/stdin:3: "b": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
                b"2 passed, 1 failed\n", status=1),
    case("a list that cannot be read", desc=ANBN, args=("{desc}", "d"), dirs=["d"],
         stderr=b"ctrsim-check: cannot read d: Is a directory\n", status=2),
    case("missing list", desc=ANBN, args=ARGS,
         stderr=b"ctrsim-check: cannot open t.tests: No such file or directory\n", status=2),
    case("cautions as ctrsim writes them", desc=b"(#, a, *, *) -> (#, -, =)\n", args=ARGS,
         files={"t.tests": b"accept a\n"}, stderr=CAUTION_MAYBE, stdout=b"1 passed, 0 failed\n"),
    case("parse error as ctrsim reports it", desc=b"(#, a, *, *) -> (#, =, =)\n\n", args=ARGS,
         files={"t.tests": b"accept a\n"}, stderr=parse_error(3, 0, b"\n"), status=3),
    case("a refused description in JSON: ctrsim's message and ctrsim-lint's diagnostics", desc=BROKEN,
         args=ARGS + ("--format", "json"), files={"t.tests": b"accept a\n"}, stderr=parse_error(3, 0, b"\n"),
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n'
                b'  "refused": [\n'
                b'    {"file": "m.ctr", "status": 3, "message": "Parse error: line 3, 0, \\"\\u000A\\"", "diagnostics": [\n'
                b'      {"file": "m.ctr", "line": 2, "column": 1, "severity": "error", "message": "blank lines are not'
                b' allowed: delete line 2 or make it a // comment"},\n'
                b'      {"file": "m.ctr", "line": 3, "column": 5, "severity": "error", "message": "a symbol is one'
                b' character; found \'bb\'"},\n'
                b'      {"file": "m.ctr", "line": 4, "column": 22, "severity": "warning", "message": "' + MAY_MEET_ZERO +
                b'"}\n'
                b'    ]}\n  ],\n  "cases": [],\n  "totals": null\n}\n', status=3),
    case("a refused description in JUnit: an error test case", desc=BROKEN,
         args=ARGS + ("--format", "junit"), files={"t.tests": b"accept a\n"}, stderr=parse_error(3, 0, b"\n"),
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="1" failures="0" errors="1">\n'
                b'  <testsuite name="t.tests" tests="1" failures="0" errors="1" skipped="0">\n'
                b'    <testcase classname="m.ctr" name="m.ctr loads">\n'
                b'      <error type="refused" message="Parse error: line 3, 0, &quot;\\x0A&quot;">'
                b"m.ctr:2:1: error: blank lines are not allowed: delete line 2 or make it a // comment\n\n^\n"
                b"m.ctr:3:5: error: a symbol is one character; found 'bb'\n(#, bb, *, *) -&gt; (#q, =, =)\n    ^~\n"
                b"m.ctr:4:22: warning: " + MAY_MEET_ZERO.replace(b">", b"&gt;") +
                b"\n(#q, , *, *) -&gt; (#q, -, =)\n" + b" " * 21 + b"^\n"
                b"</error>\n    </testcase>\n  </testsuite>\n</testsuites>\n", status=3),
    case("a description that cannot be read, in JSON", args=("gone.ctr", "t.tests", "--format", "json"),
         files={"t.tests": b""}, stderr=b"Cannot open gone.ctr for reading\n",
         stdout=b'{\n  "description": "gone.ctr",\n  "reference": null,\n  "tests": "t.tests",\n'
                b'  "max_steps": 1000000,\n  "refused": [\n'
                b'    {"file": "gone.ctr", "status": 2, "message": "Cannot open gone.ctr for reading", "diagnostics": []}\n'
                b'  ],\n  "cases": [],\n  "totals": null\n}\n', status=2),
    case("no start state in JSON: a diagnostic of the whole file", desc=b"// nothing\n",
         args=ARGS + ("--format", "json"), files={"t.tests": b""}, stderr=NO_START,
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n'
                b'  "refused": [\n'
                b'    {"file": "m.ctr", "status": 3, "message": "Error: no transitions from start state", "diagnostics": [\n'
                b'      {"file": "m.ctr", "line": null, "column": null, "severity": "error", "message": "no transition'
                b" leaves the start state '#': ctrsim refuses such a description; add a line that begins with '(#,'\"}\n"
                b'    ]}\n  ],\n  "cases": [],\n  "totals": null\n}\n', status=3),
    case("no start state", desc=b"// nothing\n", args=ARGS, files={"t.tests": b"accept a\n"}, stderr=NO_START,
         status=3),
    case("conflict", desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, +, =)\n", args=ARGS,
         files={"t.tests": b""},
         stderr=b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,=,=)\n", status=3),
    case("missing description", args=("gone.ctr", "t.tests"), files={"t.tests": b""},
         stderr=b"Cannot open gone.ctr for reading\n", status=2),
    case("description is a directory", args=("d", "t.tests"), dirs=["d"], files={"t.tests": b""},
         stderr=b"Fatal error: reading the description failed\n", status=2),
    case("JSON: every case, then the totals", desc=ANBN, args=ARGS + ("--format", "json"),
         files={"t.tests": b"accept ab\nreject aab\n\naccept abb\n"},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n  "refused": [],\n'
                b'  "cases": [\n'
                b'    {"line": 1, "string": "ab", "expected": "ACCEPT", "passed": true, "outcome": "ACCEPT",'
                b' "state": "#b", "c1": 0, "c2": 0, "input_left": false, "steps": 2},\n'
                b'    {"line": 2, "string": "aab", "expected": "REJECT", "passed": true, "outcome": "REJECT",'
                b' "state": "#b", "c1": 1, "c2": 0, "input_left": false, "steps": 3},\n'
                b'    {"line": 4, "string": "abb", "expected": "ACCEPT", "passed": false, "outcome": "REJECT",'
                b' "state": "#b", "c1": 0, "c2": 0, "input_left": true, "steps": 2}\n'
                b'  ],\n  "totals": {"passed": 2, "failed": 1}\n}\n', status=1),
    case("JSON: bytes as the characters of their numbers", desc=LOOP, args=ARGS + ("--format=json",),
         files={"t.tests": b'accept \x01"\\\xe9\n'},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n  "refused": [],\n'
                b'  "cases": [\n'
                b'    {"line": 1, "string": "\\u0001\\"\\\\\\u00E9", "expected": "ACCEPT", "passed": false,'
                b' "outcome": "LOOP", "state": "#", "c1": 0, "c2": 0, "input_left": true, "steps": 1,'
                b' "loop": {"from_step": 0, "period": 1, "c1_growth": 0, "c2_growth": 0, "closed_set": null}}\n'
                b'  ],\n  "totals": {"passed": 0, "failed": 1}\n}\n', status=1),
    case("JUnit: one test case a line", desc=ANBN, args=ARGS + ("--format", "junit"),
         files={"t.tests": b"accept ab\nreject aab\n\naccept abb\n"},
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="3" failures="1" errors="0">\n'
                b'  <testsuite name="t.tests" tests="3" failures="1" errors="0" skipped="0">\n'
                b'    <testcase classname="m.ctr" name="t.tests:1: &quot;ab&quot;"/>\n'
                b'    <testcase classname="m.ctr" name="t.tests:2: &quot;aab&quot;"/>\n'
                b'    <testcase classname="m.ctr" name="t.tests:4: &quot;abb&quot;">\n'
                b'      <failure type="REJECT" message="expected ACCEPT, got REJECT (halted in #b, c1 = 0, c2 = 0,'
                b' input left)"/>\n'
                b'    </testcase>\n  </testsuite>\n</testsuites>\n', status=1),
    case("bytes on the edges of printable ASCII in the text report", desc=ANBN, args=ARGS, files=EDGE_TESTS,
         stdout=b"".join(b't.tests:%d: "%s": %s\n' % (line, shown, EDGE_REJECT)
                         for line, (_, shown, _) in enumerate(EDGES, 1)) + b"0 passed, 7 failed\n", status=1),
    case("bytes on the edges of printable ASCII in JSON", desc=ANBN, args=ARGS + ("--format", "json"),
         files=EDGE_TESTS,
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n'
                b'  "refused": [],\n  "cases": [\n'
                + b",\n".join(b'    {"line": %d, "string": "%s", "expected": "ACCEPT", "passed": false,'
                              b' "outcome": "REJECT", "state": "#", "c1": 0, "c2": 0, "input_left": true, "steps": 0}'
                              % (line, shown) for line, (_, _, shown) in enumerate(EDGES, 1))
                + b'\n  ],\n  "totals": {"passed": 0, "failed": 7}\n}\n', status=1),
    case("bytes on the edges of printable ASCII in JUnit", desc=ANBN, args=ARGS + ("--format", "junit"),
         files=EDGE_TESTS,
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="7" failures="7" errors="0">\n'
                b'  <testsuite name="t.tests" tests="7" failures="7" errors="0" skipped="0">\n'
                + b"".join(b'    <testcase classname="m.ctr" name="t.tests:%d: &quot;%s&quot;">\n'
                           b'      <failure type="REJECT" message="%s"/>\n    </testcase>\n' % (line, shown, EDGE_REJECT)
                           for line, (_, shown, _) in enumerate(EDGES, 1))
                + b"  </testsuite>\n</testsuites>\n", status=1),
    *[case("a refused condition on the edges of printable ASCII in JUnit: " + shown.decode(),
           desc=b"(#, a, *, %s) -> (#, =, =)\n" % raw, args=ARGS + ("--format", "junit"),
           files={"t.tests": b"accept a\n"}, stderr=parse_error(1, 3, raw),
           stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                  b'<testsuites name="ctrsim-check" tests="1" failures="0" errors="1">\n'
                  b'  <testsuite name="t.tests" tests="1" failures="0" errors="1" skipped="0">\n'
                  b'    <testcase classname="m.ctr" name="m.ctr loads">\n'
                  b'      <error type="refused" message="Parse error: line 1, 3, &quot;%s&quot;">'
                  b"m.ctr:1:11: error: unknown condition '%s': use '=', '&gt;' or '*'\n(#, a, *, %s) -&gt; (#, =, =)\n"
                  b"          %s\n</error>\n    </testcase>\n  </testsuite>\n</testsuites>\n"
                  % (shown, shown, shown, caret), status=3)
      for raw, shown, _, caret in REFUSED_EDGES],
    *[case("a refused condition on the edges of printable ASCII in JSON: " + shown.decode(),
           desc=b"(#, a, *, %s) -> (#, =, =)\n" % raw, args=ARGS + ("--format", "json"),
           files={"t.tests": b"accept a\n"}, stderr=parse_error(1, 3, raw),
           stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n  "max_steps": 1000000,\n'
                  b'  "refused": [\n'
                  b'    {"file": "m.ctr", "status": 3, "message": "Parse error: line 1, 3, \\"%s\\"", "diagnostics": [\n'
                  b'      {"file": "m.ctr", "line": 1, "column": 11, "severity": "error", "message": "unknown condition'
                  b" '%s': use '=', '>' or '*'\"}\n"
                  b'    ]}\n  ],\n  "cases": [],\n  "totals": null\n}\n' % (json, shown.replace(b"\\", b"\\\\")),
           status=3)
      for raw, shown, json, _ in REFUSED_EDGES],
    case("JUnit: names escaped for XML", desc=LOOP, args=ARGS + ("--format", "junit"),
         files={"t.tests": b"reject <&'\x7f\n"},
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="1" failures="1" errors="0">\n'
                b'  <testsuite name="t.tests" tests="1" failures="1" errors="0" skipped="0">\n'
                b'    <testcase classname="m.ctr" name="t.tests:1: &quot;&lt;&amp;&apos;\\x7F&quot;">\n'
                b'      <failure type="LOOP" message="expected REJECT, got a run that loops forever: from step 0, every step'
                b' it returns to # with the same counters"/>\n'
                b'    </testcase>\n  </testsuite>\n</testsuites>\n', status=1),
    case("unknown format", desc=ANBN, args=ARGS + ("--format", "xml"), files={"t.tests": b""},
         stderr=usage(b"--format xml: one of text, json, junit"), status=2),
    case("unknown option", desc=ANBN, args=ARGS + ("--verbose",), files={"t.tests": b""},
         stderr=usage(b"--verbose: unknown option"), status=2),
    case("no arguments", args=(), stderr=usage(b"no DESCRIPTION given"), status=2),
    case("one argument", desc=ANBN, args=("{desc}",), stderr=usage(b"no TESTS given, nor --reference REF"),
         status=2),
    case("three paths", desc=ANBN, args=ARGS + ("x",), stderr=usage(b"expected DESCRIPTION TESTS, got 3 files"),
         status=2),
    case("bound without a number", desc=ANBN, args=ARGS + ("--max-steps",),
         stderr=usage(b"--max-steps: needs a value"), status=2),
    case("bound not a number", desc=ANBN, args=ARGS + ("--max-steps", "10x"),
         stderr=usage(b"--max-steps 10x: not a number"), status=2),
    case("negative bound", desc=ANBN, args=ARGS + ("--max-steps=-1",),
         stderr=usage(b"--max-steps=-1: at least 0"), status=2),
]

# Wrong command lines: the arguments, and the line that names what is wrong.
# Nothing is read, so no file need exist.
WRONG = [
    (("--frobnicate", "m.ctr", "t.tests"), b"--frobnicate: unknown option"),
    (("m.ctr", "t.tests", "--colour=always"), b"--colour=always: unknown option"),
    (("m.ctr", "t.tests", "--"), b"--: unknown option"),
    (("m.ctr", "t.tests", "--format"), b"--format: needs a value"),
    (("m.ctr", "t.tests", "--format=JSON"), b"--format=JSON: one of text, json, junit"),
    (("m.ctr", "t.tests", "--format", ""), b"--format '': one of text, json, junit"),
    (("m.ctr", "t.tests", "--max-steps="), b"--max-steps=: not a number"),
    (("m.ctr", "t.tests", "--max-steps", "1e6"), b"--max-steps 1e6: not a number"),
    (("m.ctr", "t.tests", "--max-steps", "-"), b"--max-steps -: not a number"),
    (("m.ctr", "t.tests", "--max-steps", "18446744073709551616"),
     b"--max-steps 18446744073709551616: at most 18446744073709551615"),
    (("--reference", "r.ctr", "m.ctr", "--max-length", "-1"), b"--max-length -1: at least 0"),
    (("--reference", "r.ctr", "m.ctr", "--trace=yes"), b"--trace=yes: takes no value"),
    (("--reference", "r.ctr", "m.ctr", "--prove="), b"--prove=: takes no value"),
    (("--reference", "r.ctr", "m.ctr", "--no-prefix-sharing=no"), b"--no-prefix-sharing=no: takes no value"),
    (("--reference=", "m.ctr"), b"--reference=: empty; give a file name"),
    (("--reference", "", "m.ctr"), b"--reference '': empty; give a file name"),
    (("--reference", "r.ctr", "m.ctr", "--certificate="), b"--certificate=: empty; give a file name"),
    # An unset variable in a script: no string but the empty one would be compared.
    (("--reference", "r.ctr", "m.ctr", "--alphabet="), b"--alphabet=: empty; give the symbols of the strings"),
    (("--reference", "r.ctr", "m.ctr", "--alphabet", ""), b"--alphabet '': empty; give the symbols of the strings"),
    (("--check-certificate=", "r.ctr", "m.ctr"), b"--check-certificate=: empty; give a file name"),
    (("m.ctr", "t.tests", "--trace"), b"--trace: needs --reference REF"),
    (("m.ctr", "t.tests", "--no-prefix-sharing"), b"--no-prefix-sharing: needs --reference REF"),
    (("m.ctr", "t.tests", "--max-length", "3"), b"--max-length 3: needs --reference REF"),
    (("m.ctr", "t.tests", "--certificate", "c.txt"), b"--certificate c.txt: needs --reference REF"),
    (("--check-certificate", "c.txt", "r.ctr", "m.ctr", "--all"),
     b"--all: not with --check-certificate FILE REF DESCRIPTION"),
    (("--certificate=out.txt", "--check-certificate", "c.txt", "r.ctr", "m.ctr"),
     b"--certificate=out.txt: not with --check-certificate FILE REF DESCRIPTION"),
    (("--check-certificate", "c.txt"), b"expected REF DESCRIPTION after --check-certificate FILE, got 0 files"),
    (("--check-certificate", "c.txt", "r.ctr", "m.ctr", "t.tests"),
     b"expected REF DESCRIPTION after --check-certificate FILE, got 3 files"),
    (("--reference", "r.ctr"), b"no DESCRIPTION given"),
    (("m.ctr", "t.tests", "--help=yes"), b"--help=yes: takes no value"),
    (("--version=",), b"--version=: takes no value"),
    # The options are all read before their values are looked at, then the
    # first wrong value is the one named.
    (("--max-steps", "x", "--frobnicate"), b"--frobnicate: unknown option"),
    (("m.ctr", "t.tests", "--max-steps", "x", "--format", "xml"), b"--max-steps x: not a number"),
    # An option's value is the next argument, whatever it looks like.
    (("m.ctr", "t.tests", "--max-steps", "--all"), b"--max-steps --all: not a number"),
]

CASES += [case("wrong: " + " ".join(args), args=args, stderr=usage(line), status=2) for args, line in WRONG]
