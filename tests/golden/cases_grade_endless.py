# ctrsim-grade built with the prover: a submission whose runs never halt
# without repeating (a^n b^n, but unmatched a's at the end lead into rounds
# that move c1 into c2 and back, one more each time) is told where, with the
# closed set that proves it.
from golden import case

ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
ENDLESS = ANBN + (b"(#, , >, =) -> (#g, =, =)\n(#g, , >, *) -> (#g, -, +)\n(#g, , =, *) -> (#h, +, =)\n"
                  b"(#h, , *, >) -> (#h, +, -)\n(#h, , *, =) -> (#g, =, =)\n")
NOTES = (b'[{"line": 1, "column": 1, "severity": "note", "message": "when # reads \'a\' with c1 > 0 and c2 = 0, this'
         b' line is taken and line 4, which reads nothing, is not (the symbol wins)"}, {"line": 2, "column": 1,'
         b' "severity": "note", "message": "when # reads \'b\' with c1 > 0 and c2 = 0, this line is taken and line 4,'
         b' which reads nothing, is not (the symbol wins)"}]')

CASES = [
    case("a submission that loops where the reference rejects", desc=ANBN, files={"endless.ctr": ENDLESS},
         args=["--reference", "{desc}", "--max-length", "2", "--format", "json", "endless.ctr"],
         stdout=b'{\n  "reference": "m.ctr",\n  "tests": null,\n  "hidden_tests": null,\n  "alphabet": "ab",\n'
                b'  "max_length": 2,\n  "max_steps": 1000000,\n  "all_or_nothing": false,\n  "maximum": 3,\n'
                b'  "submissions": [\n'
                b'    {"file": "endless.ctr", "load": "loaded", "score": 1, "maximum": 3, "passed": 1, "failed": 2,'
                b' "undecided": 0, "counterexample": "a", "errors": 0, "warnings": 0, "notes": 2, "feedback": null,\n'
                b'      "message": null,\n'
                b'      "diagnostics": ' + NOTES + b',\n      "items": [\n'
                b'        {"name": "strings of length 0", "result": "passed", "points": 1, "detail": "agrees on the 1'
                b' string"},\n'
                b'        {"name": "strings of length 1", "result": "failed", "points": 0, "detail": "differs on 1 of'
                b' 2 strings, the first \\"a\\": expected REJECT (halted in #, c1 = 1, c2 = 0), got a run that loops'
                b' forever: from step 1000000, at the end of the input, it stays in the closed set {#g: any; #h: c1'
                b' >= 1} (checked by Z3)"},\n'
                b'        {"name": "strings of length 2", "result": "failed", "points": 0, "detail": "differs on 1 of'
                b' 4 strings, the first \\"aa\\": expected REJECT (halted in #, c1 = 2, c2 = 0), got a run that loops'
                b' forever: from step 1000000, at the end of the input, it stays in the closed set {#g: any; #h:'
                b' any} (checked by Z3)"}\n'
                b'      ]}\n  ]\n}\n',
         status=1),
]
