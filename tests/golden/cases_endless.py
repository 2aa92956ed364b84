# ctrsim-check built with the prover: runs that no repetition proves
# endless, proven by closed sets (text, JSON, with a reference), and those
# that stay undecided: a bound too small for the prover to be asked, and a
# run that halts only after the bound.
from golden import case

ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# c1 moved into c2 and back, one more each round.
GROWING = b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n"
# Ping-pong: c1 into c2 and one more, c2 into c1 and one more.
PING_PONG = (b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, =, +)\n(#b, , *, >) -> (#b, +, -)\n"
             b"(#b, , *, =) -> (#, +, =)\n")
# Each outer round adds one to c2; inner rounds move it into c1 and back.
NESTED = (b"(#, , *, *) -> (#up, =, +)\n(#up, , *, >) -> (#up, +, -)\n(#up, , *, =) -> (#down, =, =)\n"
          b"(#down, , >, *) -> (#down, -, +)\n(#down, , =, *) -> (#, =, =)\n")
# c1 doubled by twenty rounds in states of their own, then drained: halts
# after some 4 * 2^20 steps.
SLOW = b"(#, , =, =) -> (#g0, +, =)\n" + b"".join(
    b"(#g%d, , >, *) -> (#g%dx, -, +)\n(#g%dx, , *, *) -> (#g%d, =, +)\n(#g%d, , =, *) -> (#g%db, =, =)\n"
    b"(#g%db, , *, >) -> (#g%db, +, -)\n(#g%db, , *, =) -> (#g%d, =, =)\n" % ((i,) * 9 + (i + 1,))
    for i in range(20)) + b"(#g20, , >, *) -> (#g20, -, =)\n"
SET = b"it stays in the closed set {#: any; #b: c1 >= 1} (checked by Z3)"
ARGS = ("{desc}", "t.tests")
REF = ("--reference", "ref.ctr", "{desc}")

CASES = [
    case("a counter that passes through zero, at the end and before a symbol", desc=GROWING, args=ARGS,
         files={"t.tests": b"reject\nreject a\n"},
         stdout=b't.tests:1: "": expected REJECT, got a run that loops forever: from step 1000000,'
                b" at the end of the input, " + SET + b"\n"
                b't.tests:2: "a": expected REJECT, got a run that loops forever: from step 1000000,'
                b" with 1 symbol left, " + SET + b"\n0 passed, 2 failed\n", status=1),
    case("ping-pong and nested rounds", desc=PING_PONG, args=ARGS, files={"t.tests": b"accept\n"},
         stdout=b't.tests:1: "": expected ACCEPT, got a run that loops forever: from step 1000000, at the end of'
                b" the input, it stays in the closed set {#: c1 - c2 = 0 mod 2; #b: c1 - c2 = 1 mod 2}"
                b" (checked by Z3)\n0 passed, 1 failed\n", status=1),
    case("nested rounds", desc=NESTED, args=ARGS, files={"t.tests": b"accept\n"},
         stdout=b't.tests:1: "": expected ACCEPT, got a run that loops forever: from step 1000000, at the end of'
                b" the input, it stays in the closed set {#: c1 = 0; #up: any; #down: any} (checked by Z3)\n"
                b"0 passed, 1 failed\n", status=1),
    case("the closed set in JSON", desc=GROWING, args=ARGS + ("--format", "json"), files={"t.tests": b"reject\n"},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": null,\n  "tests": "t.tests",\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "cases": [\n'
                b'    {"line": 1, "string": "", "expected": "REJECT", "passed": false, "outcome": "LOOP",'
                b' "state": "#b", "c1": 1, "c2": 999, "input_left": false, "steps": 1000000,'
                b' "loop": {"from_step": 1000000, "period": null, "c1_growth": null, "c2_growth": null,'
                b' "closed_set": "#: any; #b: c1 >= 1"}}\n'
                b'  ],\n  "totals": {"passed": 0, "failed": 1}\n}\n', status=1),
    case("fewer than 4096 steps without a read: the prover is not asked", desc=GROWING,
         args=ARGS + ("--max-steps", "4095"), files={"t.tests": b"reject\n"},
         stdout=b't.tests:1: "": expected REJECT, got no halt or loop proof within 4095 steps\n0 passed, 1 failed\n',
         status=1),
    case("a run that halts after the bound is never called endless", desc=SLOW, args=ARGS,
         files={"t.tests": b"accept\n"},
         stdout=b't.tests:1: "": expected ACCEPT, got no halt or loop proof within 1000000 steps\n0 passed, 1 failed\n',
         status=1),
    case("both loop: no difference", desc=GROWING, files={"ref.ctr": GROWING},
         args=REF + ("--alphabet", "a", "--max-length", "2"), stdout=b"no difference on 3 strings up to length 2\n"),
    case("the reference accepts, the description loops", desc=GROWING, files={"ref.ctr": ANBN},
         args=REF + ("--max-length", "2"),
         stdout=b'"": expected ACCEPT, got a run that loops forever: from step 1000000, at the end of the input, ' +
                SET + b"\n", status=1),
    case("the reference loops, the description accepts", desc=ANBN, files={"ref.ctr": GROWING},
         args=REF + ("--alphabet", "a", "--max-length", "1"),
         stdout=b'"": expected a run that loops forever: from step 1000000, at the end of the input, ' + SET +
                b", got ACCEPT\n", status=1),
]
