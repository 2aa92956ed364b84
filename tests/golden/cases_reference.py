# ctrsim-check --reference: pairs of machines with their known shortest
# counterexample, the totals, traces, the JSON and JUnit forms, errors.
import os

from golden import case, parse_error, usage_error

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")


def example(name):
    with open(os.path.join(EXAMPLES, name), "rb") as f:
        return f.read()


ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# a^n b^n, but the empty string leaves c1 at 1.
ANBN_BUT_EMPTY = ANBN + b"(#, , =, =) -> (#e, +, =)\n"
# a^n b^n, but a b read first sends the run round #l for ever.
ANBN_LOOPS_ON_B = ANBN + b"(#, b, =, *) -> (#l, =, =)\n(#l, , *, *) -> (#l, +, =)\n"
A_STAR = b"(#, a, *, *) -> (#, =, =)\n"
A_STAR_E9 = A_STAR + b"(#, \xe9, *, *) -> (#, =, =)\n"
AT_MOST_FIVE_A = b"".join(b"(#%s, a, *, *) -> (#%d, =, =)\n" % (b"" if i == 0 else b"%d" % i, i + 1) for i in range(5))
LOOP_ONE = b"(#, , *, *) -> (#, =, =)\n"
LOOP_TWO = b"(#, , *, *) -> (#x, +, =)\n(#x, , *, *) -> (#, =, =)\n"
# Never halts, and no checkpoint proves it (see cases_check.py).
GROWING = b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n"

# a^n b^n, but a b read first leads into GROWING's rounds.
ANBN_GROWS_ON_B = ANBN + (b"(#, b, =, *) -> (#g, =, =)\n(#g, , >, *) -> (#g, -, +)\n(#g, , =, *) -> (#h, +, =)\n"
                          b"(#h, , *, >) -> (#h, +, -)\n(#h, , *, =) -> (#g, =, =)\n")

REF = ("--reference", "ref.ctr", "{desc}")


def usage(line):
    return usage_error(b"ctrsim-check", line)

B_LOOPS = (b"expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got a run that loops forever: from step 2,"
           b" every step it returns to #l with c1 + 1")
LOOPS_AT_ONCE = b"got a run that loops forever: from step 0, every step it returns to # with the same counters"

NO_PROOF = b"got no halt or loop proof within 1000 steps"
REF_UNDECIDED = b"undecided: no halt or loop proof of the reference within 1000 steps"
BOUND = ("--max-steps", "1000")

# Reaching the step bound is never agreement: (name, reference, description,
# arguments, TESTS, standard output, status).
MENDING = [
    ("the reference accepts, the description reaches the bound", ANBN, GROWING, ("--max-length", "1"), None,
     b'"": expected ACCEPT, ' + NO_PROOF + b"\n", 1),
    ("the reference rejects, the description reaches the bound", ANBN, ANBN_GROWS_ON_B, ("--alphabet", "b"), None,
     b'"b": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), ' + NO_PROOF + b"\n", 1),
    ("the reference loops, the description reaches the bound", LOOP_ONE, GROWING, (), None,
     b'"": expected a run that loops forever: from step 0, every step it returns to # with the same counters, ' +
     NO_PROOF + b"\n", 1),
    ("both reach the bound", GROWING, GROWING, ("--alphabet", "ab", "--max-length", "2"), None,
     b"no difference on 7 strings up to length 2, but 7 " + REF_UNDECIDED + b"\n", 4),
    ("the reference reaches the bound, the description decides", GROWING, ANBN, ("--max-length", "2"), None,
     b"no difference on 7 strings up to length 2, but 7 " + REF_UNDECIDED + b"\n", 4),
    ("a difference beside undecided strings", ANBN_GROWS_ON_B, ANBN_BUT_EMPTY, ("--all", "--max-length", "1"), None,
     b'"": expected ACCEPT, got REJECT (halted in #e, c1 = 1, c2 = 0)\n'
     b"1 difference on 3 strings up to length 1, 1 " + REF_UNDECIDED + b"\n", 1),
    ("a string of TESTS where the description reaches the bound", ANBN, ANBN_GROWS_ON_B, ("--max-length", "0"),
     b"accept\nreject b\n",
     b't.tests:2: "b": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), ' + NO_PROOF + b"\n", 1),
    ("a string of TESTS that both leave undecided", GROWING, GROWING, ("--max-length", "0"), b"accept ab\n",
     b"no difference on 1 string up to length 0 and 1 string of t.tests, but 2 " + REF_UNDECIDED + b"\n", 4),
    ("no difference and nothing undecided", ANBN, ANBN, ("--max-length", "2"), b"accept ab\n",
     b"no difference on 7 strings up to length 2 and 1 string of t.tests\n", 0),
]


def mending_case(name, reference, description, args, tests, stdout, status):
    files = {"ref.ctr": reference}
    if tests is not None:
        files["t.tests"] = tests
        args = ("t.tests",) + args
    return case(name, desc=description, args=REF + args + BOUND, files=files, stdout=stdout, status=status)


# a^n b^n for n up to 149: the 150th a finds no move.
ANBN_TO_149 = (b"(#, a, *, =) -> (#a1, +, =)\n" +
               b"".join(b"(#a%d, a, *, =) -> (#a%d, +, =)\n" % (i, i + 1) for i in range(1, 149)) +
               b"".join(b"(#a%d, b, >, =) -> (#b, -, =)\n" % i for i in range(1, 150)) + b"(#b, b, >, =) -> (#b, -, =)\n")

CASES = [mending_case(*row) for row in MENDING] + [
    # A difference of 300 symbols, far beyond the search, kept as a line of
    # TESTS: the string is run whole, not in ctrsim's pieces of 128 bytes.
    case("a difference of length 300 in TESTS", desc=ANBN_TO_149, args=REF + ("t.tests",),
         files={"ref.ctr": ANBN, "t.tests": b"accept " + b"a" * 149 + b"b" * 149 + b"\naccept " + b"a" * 150 + b"b" * 150 +
                b"\n"},
         stdout=b't.tests:2: "' + b"a" * 150 + b"b" * 150 + b'": expected ACCEPT, got REJECT (halted in #a149,'
                b" c1 = 149, c2 = 0, input left)\n", status=1),
    # The table of pairs.
    case("identical machines", desc=ANBN, args=REF, files={"ref.ctr": ANBN},
         stdout=b"no difference on 2047 strings up to length 10\n"),
    case("differ only on the empty string", desc=ANBN_BUT_EMPTY, args=REF, files={"ref.ctr": ANBN},
         stdout=b'"": expected ACCEPT, got REJECT (halted in #e, c1 = 1, c2 = 0)\n', status=1),
    case("differ only on the empty string, all listed", desc=ANBN_BUT_EMPTY, args=REF + ("--all",),
         files={"ref.ctr": ANBN},
         stdout=b'"": expected ACCEPT, got REJECT (halted in #e, c1 = 1, c2 = 0)\n'
                b"1 difference on 2047 strings up to length 10\n", status=1),
    case("differ only at length 6", desc=AT_MOST_FIVE_A, args=REF + ("--max-length", "6"), files={"ref.ctr": A_STAR},
         stdout=b'"aaaaaa": expected ACCEPT, got REJECT (halted in #5, c1 = 0, c2 = 0, input left)\n', status=1),
    case("no difference below length 6", desc=AT_MOST_FIVE_A, args=REF + ("--max-length=5",),
         files={"ref.ctr": A_STAR}, stdout=b"no difference on 6 strings up to length 5\n"),
    case("one loops where the other rejects", desc=ANBN_LOOPS_ON_B, args=REF, files={"ref.ctr": ANBN},
         stdout=b'"b": ' + B_LOOPS + b"\n", status=1),
    case("one loops where the other accepts", desc=LOOP_ONE, args=REF, files={"ref.ctr": ANBN},
         stdout=b'"": expected ACCEPT, ' + LOOPS_AT_ONCE + b"\n", status=1),
    case("both loop", desc=LOOP_TWO, args=REF + ("--alphabet", "ab"), files={"ref.ctr": LOOP_ONE},
         stdout=b"no difference on 2047 strings up to length 10\n"),
    case("no symbols: only the empty string", desc=LOOP_TWO, args=REF, files={"ref.ctr": LOOP_ONE},
         stdout=b"no difference on 1 string up to length 10\n"),
    case("every difference, in length-then-byte order", desc=example("equal_ab.ctr"),
         args=REF + ("--all", "--max-length", "4"), files={"ref.ctr": ANBN},
         stdout=b'"ba": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b'"abab": expected REJECT (halted in #b, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b'"abba": expected REJECT (halted in #b, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b'"baab": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b'"baba": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b'"bbaa": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got ACCEPT\n'
                b"6 differences on 31 strings up to length 4\n", status=1),
    case("the alphabet in any order, with a symbol neither reads", desc=ANBN, args=REF + ("--alphabet=cba",),
         files={"ref.ctr": ANBN}, stdout=b"no difference on 88573 strings up to length 10\n"),
    case("the alphabet in byte order, escaped in the report", desc=LOOP_ONE,
         args=REF + ("--alphabet", "\x01\"", "--all", "--max-length", "1"), files={"ref.ctr": ANBN},
         stdout=b'"": expected ACCEPT, ' + LOOPS_AT_ONCE + b"\n"
                b'"\\x01": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), ' + LOOPS_AT_ONCE + b"\n"
                b'"\\"": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), ' + LOOPS_AT_ONCE + b"\n"
                b"3 differences on 3 strings up to length 1\n", status=1),
    # Bytes above 0x7F come after ASCII: "a" (0x61) is shorter in byte order
    # than "\xE9", whichever order the alphabet is written in.
    case("bytes above 0x7F sort after ASCII, also in JSON", desc=A_STAR_E9,
         args=REF + ("--max-length", "1", "--format", "json", "--all"), files={"ref.ctr": A_STAR},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "alphabet": "a\\u00E9",\n  "max_length": 1,\n  "cases": [\n'
                b'    {"line": null, "string": "\\u00E9", "expected": "REJECT", "passed": false, "outcome": "ACCEPT",'
                b' "state": "#", "c1": 0, "c2": 0, "input_left": false, "steps": 1,'
                b' "reference": {"outcome": "REJECT", "state": "#", "c1": 0, "c2": 0, "input_left": true, "steps": 0}}\n'
                b'  ],\n  "totals": {"strings": 3, "tests": 0, "differences": 1, "undecided": 0, "listed": 1,'
                b' "complete": true}\n}\n', status=1),
    case("the shortest counterexample in byte order", desc=ANBN,
         args=REF + ("--alphabet", "\udce9a", "--max-length", "1"), files={"ref.ctr": A_STAR_E9},
         stdout=b'"a": expected ACCEPT, got REJECT (halted in #, c1 = 1, c2 = 0)\n', status=1),
    # The strings of TESTS, after the enumeration.
    case("a difference on a string of TESTS", desc=example("an_bm_n_le_m.ctr"),
         args=REF + ("t.tests", "--max-length", "0"), files={"ref.ctr": ANBN, "t.tests": b"accept ab\nreject abb\n"},
         stdout=b't.tests:2: "abb": expected REJECT (halted in #b, c1 = 0, c2 = 0, input left), got ACCEPT\n', status=1),
    case("no difference on the strings of TESTS either", desc=ANBN, args=REF + ("t.tests", "--max-length", "1"),
         files={"ref.ctr": ANBN, "t.tests": b"accept ab\n// a comment\nreject abb\n"},
         stdout=b"no difference on 3 strings up to length 1 and 2 strings of t.tests\n"),
    case("the enumeration's difference comes first", desc=ANBN_BUT_EMPTY, args=REF + ("t.tests",),
         files={"ref.ctr": ANBN, "t.tests": b"reject " + b"b" * 20 + b"\n"},
         stdout=b'"": expected ACCEPT, got REJECT (halted in #e, c1 = 1, c2 = 0)\n', status=1),
    # Traces of the counterexample, with the line of each transition taken.
    case("traces of a counterexample", desc=example("wrong_on_purpose/anb2n_keeps_c1.ctr"),
         args=REF + ("--trace",), files={"ref.ctr": example("anb2n.ctr")},
         stdout=b'"a": expected REJECT (halted in #, c1 = 0, c2 = 2), got a run that loops forever: from step 2,'
                b" every 2 steps it returns to #d with c2 + 2\n"
                b"trace on the reference ref.ctr:\n"
                b"               #,                    a,   0,   0\n"
                b"               #,                     ,   1,   0  (line 5)\n"
                b"              #d,                     ,   0,   1  (line 6)\n"
                b"               #,                     ,   0,   2  (line 7)\n"
                b"trace on m.ctr:\n"
                b"               #,                    a,   0,   0\n"
                b"               #,                     ,   1,   0  (line 5)\n"
                b"              #d,                     ,   1,   1  (line 6)\n"
                b"               #,                     ,   1,   2  (line 7)\n"
                b"              #d,                     ,   1,   3  (line 6)\n", status=1),
    case("traces when the reference loops", desc=ANBN_LOOPS_ON_B, args=REF + ("--trace", "--max-length", "1"),
         files={"ref.ctr": b"(#, , *, =) -> (#, =, +)\n(#, , *, >) -> (#, =, =)\n" + b"(#, b, *, *) -> (#, =, =)\n"},
         stdout=b'"": expected a run that loops forever: from step 1, every step it returns to # with the same counters, got ACCEPT\n'
                b"trace on the reference ref.ctr:\n"
                b"               #,                     ,   0,   0\n"
                b"               #,                     ,   0,   1  (line 1)\n"
                b"               #,                     ,   0,   1  (line 2)\n"
                b"trace on m.ctr:\n"
                b"               #,                     ,   0,   0\n", status=1),
    # Results for tools.
    case("JSON with a reference", desc=ANBN_LOOPS_ON_B, args=REF + ("--max-length", "1", "--format", "json", "--all"),
         files={"ref.ctr": ANBN},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "alphabet": "ab",\n  "max_length": 1,\n  "cases": [\n'
                b'    {"line": null, "string": "b", "expected": "REJECT", "passed": false, "outcome": "LOOP",'
                b' "state": "#l", "c1": 2, "c2": 0, "input_left": false, "steps": 3,'
                b' "loop": {"from_step": 2, "period": 1, "c1_growth": 1, "c2_growth": 0, "closed_set": null},'
                b' "reference": {"outcome": "REJECT", "state": "#", "c1": 0, "c2": 0, "input_left": true, "steps": 0}}\n'
                b'  ],\n  "totals": {"strings": 3, "tests": 0, "differences": 1, "undecided": 0, "listed": 1,'
                b' "complete": true}\n}\n', status=1),
    case("JSON without a difference", desc=ANBN, args=REF + ("t.tests", "--max-length", "1", "--format=json"),
         files={"ref.ctr": ANBN, "t.tests": b"accept ab\n"},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": "t.tests",\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "alphabet": "ab",\n  "max_length": 1,\n  "cases": [],\n'
                b'  "totals": {"strings": 3, "tests": 1, "differences": 0, "undecided": 0, "listed": 0,'
                b' "complete": true}\n}\n'),
    case("JUnit with a reference: a test case for each length and each line of TESTS", desc=ANBN_LOOPS_ON_B,
         args=REF + ("t.tests", "--max-length", "2", "--format", "junit"),
         files={"ref.ctr": ANBN, "t.tests": b"accept ab\n"},
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="4" failures="1" errors="0">\n'
                b'  <testsuite name="m.ctr against ref.ctr" tests="4" failures="1" errors="0" skipped="2">\n'
                b'    <properties>\n'
                b'      <property name="strings" value="3"/>\n'
                b'      <property name="tests" value="0"/>\n'
                b'      <property name="differences" value="1"/>\n'
                b'      <property name="undecided" value="0"/>\n'
                b'      <property name="max_length" value="2"/>\n'
                b'    </properties>\n'
                b'    <testcase classname="m.ctr" name="strings of length 0"/>\n'
                b'    <testcase classname="m.ctr" name="strings of length 1">\n'
                b'      <failure type="LOOP" message="&quot;b&quot;: ' + B_LOOPS.replace(b'"', b"&quot;") +
                b' (1 of 2 strings differs)"/>\n'
                b'    </testcase>\n'
                b'    <testcase classname="m.ctr" name="strings of length 2">\n'
                b'      <skipped message="not compared: the comparison stopped at the first difference"/>\n'
                b'    </testcase>\n'
                b'    <testcase classname="m.ctr" name="t.tests:1: &quot;ab&quot;">\n'
                b'      <skipped message="not compared: the comparison stopped at the first difference"/>\n'
                b'    </testcase>\n'
                b'  </testsuite>\n</testsuites>\n', status=1),
    case("JUnit with a reference: undecided strings are skipped", desc=ANBN, files={"ref.ctr": GROWING,
                                                                                     "t.tests": b"reject ab\n"},
         args=REF + ("t.tests", "--max-length", "0", "--max-steps", "1000", "--format", "junit"),
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="2" failures="0" errors="0">\n'
                b'  <testsuite name="m.ctr against ref.ctr" tests="2" failures="0" errors="0" skipped="2">\n'
                b'    <properties>\n'
                b'      <property name="strings" value="1"/>\n'
                b'      <property name="tests" value="1"/>\n'
                b'      <property name="differences" value="0"/>\n'
                b'      <property name="undecided" value="2"/>\n'
                b'      <property name="max_length" value="0"/>\n'
                b'    </properties>\n'
                b'    <testcase classname="m.ctr" name="strings of length 0">\n'
                b'      <skipped message="1 of 1 strings ' + REF_UNDECIDED + b'"/>\n'
                b'    </testcase>\n'
                b'    <testcase classname="m.ctr" name="t.tests:1: &quot;ab&quot;">\n'
                b'      <skipped message="' + REF_UNDECIDED + b'"/>\n'
                b'    </testcase>\n'
                b'  </testsuite>\n</testsuites>\n', status=4),
    case("JSON with a reference: undecided strings counted", desc=GROWING, files={"ref.ctr": GROWING},
         args=REF + ("--max-length", "1", "--alphabet", "a") + BOUND + ("--format", "json"),
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000,\n  "refused": [],\n  "alphabet": "a",\n  "max_length": 1,\n  "cases": [],\n'
                b'  "totals": {"strings": 2, "tests": 0, "differences": 0, "undecided": 2, "listed": 0,'
                b' "complete": true}\n}\n', status=4),
    # Load failures of either description: ctrsim's messages and statuses.
    case("reference missing", desc=ANBN, args=REF, stderr=b"Cannot open ref.ctr for reading\n", status=2),
    case("reference does not parse", desc=ANBN, args=REF, files={"ref.ctr": b"(#, a, *, *) -> (#, =, =)\n\n"},
         stderr=parse_error(3, 0, b"\n"), status=3),
    case("reference is a directory", desc=ANBN, args=REF, dirs=["ref.ctr"],
         stderr=b"Fatal error: reading the description failed\n", status=2),
    case("description refused, after the reference's cautions", desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, +, =)\n",
         args=REF, files={"ref.ctr": b"(#, a, *, *) -> (#, -, =)\n"},
         stderr=b"Caution: possible counter decrement when zero\n"
                b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,=,=)\n", status=3),
    case("JSON: both refusals, the reference first", desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, +, =)\n",
         args=REF + ("--format", "json"), stderr=b"Cannot open ref.ctr for reading\n"
         b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,=,=)\n",
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000000,\n  "refused": [\n'
                b'    {"file": "ref.ctr", "status": 2, "message": "Cannot open ref.ctr for reading", "diagnostics": []},\n'
                b'    {"file": "m.ctr", "status": 3, "message": "Conflicting conditions (semantic error): (0,a,*,*) versus'
                b' (0,a,=,=)", "diagnostics": [\n'
                b'      {"file": "m.ctr", "line": 2, "column": 1, "severity": "error", "message": "lines 1 and 2 can both'
                b' fire in # reading \'a\' when c1 = 0 and c2 = 0"}\n'
                b'    ]}\n  ],\n  "cases": [],\n  "totals": null\n}\n', status=2),
    case("JUnit: a refused reference", desc=ANBN, args=REF + ("--format", "junit"),
         files={"ref.ctr": b"// nothing\n"}, stderr=b"Error: no transitions from start state\n",
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="1" failures="0" errors="1">\n'
                b'  <testsuite name="m.ctr against ref.ctr" tests="1" failures="0" errors="1" skipped="0">\n'
                b'    <testcase classname="m.ctr" name="ref.ctr loads">\n'
                b'      <error type="refused" message="Error: no transitions from start state">'
                b"ref.ctr: error: no transition leaves the start state '#': ctrsim refuses such a description;"
                b" add a line that begins with '(#,'\n"
                b"</error>\n    </testcase>\n  </testsuite>\n</testsuites>\n", status=3),
    case("the reference is loaded first", desc=b"", args=REF, stderr=b"Cannot open ref.ctr for reading\n", status=2),
    case("TESTS missing", desc=ANBN, args=REF + ("t.tests",), files={"ref.ctr": ANBN},
         stderr=b"ctrsim-check: cannot open t.tests: No such file or directory\n", status=2),
    case("too many strings to count", desc=ANBN, args=REF + ("--alphabet", "abcdefghijklmnopq", "--max-length=128"),
         files={"ref.ctr": ANBN}, stderr=b"ctrsim-check: too many strings up to length 128 to count\n", status=2),
    # The command line.
    case("no description", args=("--reference", "ref.ctr"), stderr=usage(b"no DESCRIPTION given"), status=2),
    case("three paths", desc=ANBN, args=REF + ("a", "b"),
         stderr=usage(b"expected DESCRIPTION [TESTS] with --reference, got 3 files"), status=2),
    case("reference without its path", desc=ANBN, args=("{desc}", "--reference"),
         stderr=usage(b"--reference: needs a value"), status=2),
    case("length over 128", desc=ANBN, args=REF + ("--max-length", "129"),
         stderr=usage(b"--max-length 129: at most 128"), status=2),
    case("length not a number", desc=ANBN, args=REF + ("--max-length=x",),
         stderr=usage(b"--max-length=x: not a number"), status=2),
    case("a flag with a value", desc=ANBN, args=REF + ("--all=1",), stderr=usage(b"--all=1: takes no value"),
         status=2),
    case("unknown format", desc=ANBN, args=REF + ("--format", "xml"),
         stderr=usage(b"--format xml: one of text, json, junit"), status=2),
    case("unknown option", desc=ANBN, args=REF + ("--everything",),
         stderr=usage(b"--everything: unknown option"), status=2),
    case("the enumeration's options need a reference", desc=ANBN, args=("{desc}", "t.tests", "--all"),
         files={"t.tests": b""}, stderr=usage(b"--all: needs --reference REF"), status=2),
    case("an alphabet needs a reference", desc=ANBN, args=("{desc}", "t.tests", "--alphabet=ab"),
         files={"t.tests": b""}, stderr=usage(b"--alphabet=ab: needs --reference REF"), status=2),
]
