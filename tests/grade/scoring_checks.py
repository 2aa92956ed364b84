"""Checks that every point of ctrsim-grade rests on evidence: strings that
were run, or a proof of the whole claim. Each case grades a small class and
reads the JSON gradebook back; a slip in a scoring path (a point for an
undecided item, for an empty length, for a proof of the weaker claim) fails
an assertion here.

Run as: scoring_checks.py CTRSIM_GRADE
"""
import json
import os
import subprocess
import sys
import tempfile

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)
        print("FAIL " + what, flush=True)


ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# Counts the a's, then drains c1 by moving it into c2 and back, one less each
# round: it halts on every string, but no ranking of the prover's shows it.
DRAINS = (b"(#, a, *, *) -> (#, +, =)\n(#, , >, =) -> (#p, =, =)\n(#p, , >, *) -> (#p, -, +)\n"
          b"(#p, , =, >) -> (#q, +, -)\n(#q, , *, >) -> (#q, +, -)\n(#q, , >, =) -> (#p, -, =)\n")
# Accepts every string of a's, and plainly halts.
ALL_A = b"(#, a, *, *) -> (#, =, =)\n"
# a^n b^n, then a counter moved back and forth for ever, one more each round
# (no loop proof): the reference leaves "ab", "aabb"... undecided.
PING_PONG = ANBN + (b"(#b, , =, =) -> (#u, =, =)\n(#u, , >, *) -> (#u, -, +)\n(#u, , =, *) -> (#d, =, +)\n"
                    b"(#d, , *, >) -> (#d, +, -)\n(#d, , *, =) -> (#u, =, =)\n")
# Reads nothing: accepts the empty string only.
READS_NOTHING = b"(#, , =, =) -> (#x, =, =)\n"


def grade(program, work, files, args):
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    done = subprocess.run([program, "--format", "json"] + args, capture_output=True, cwd=work, timeout=60)
    book = json.loads(done.stdout) if done.returncode in (0, 1, 4) else None
    return done.returncode, book, done.stderr


def items(book, index=0):
    return [(i["name"], i["result"], i["points"]) for i in book["submissions"][index]["items"]]


def all_or_nothing(program, work):
    """--all-or-nothing gives the maximum only when every item passed: an
    undecided item, like a failed one, leaves 0."""
    files = {"ref.ctr": PING_PONG, "same.ctr": PING_PONG, "right.ctr": ANBN, "wrong.ctr": ALL_A + ANBN[26:]}
    for flag, expected in (([], [2, 2, 1]), (["--all-or-nothing"], [0, 0, 0])):
        status, book, err = grade(program, work, files, ["--reference", "ref.ctr", "--max-length", "3",
                                                         "--max-steps", "1000"] + flag +
                                  ["same.ctr", "right.ctr", "wrong.ctr"])
        scores = [s["score"] for s in book["submissions"]] if book else None
        undecided = [s["undecided"] for s in book["submissions"]] if book else None
        expect(status == 1 and scores == expected and undecided == [2, 2, 0],
               "all or nothing %r: status %d, scores %r, undecided %r" % (flag, status, scores, undecided))
    # Every item passed: the maximum.
    status, book, err = grade(program, work, {"ref.ctr": ANBN, "right.ctr": ANBN},
                              ["--reference", "ref.ctr", "--max-length", "3", "--all-or-nothing", "right.ctr"])
    expect(status == 0 and book["submissions"][0]["score"] == 4, "all or nothing, all passed: %d" % status)


def class_symbols(program, work):
    """The strings are over the reference's symbols and those of the tests;
    with none at all, or an empty --alphabet, nothing is graded."""
    files = {"none.ctr": READS_NOTHING, "c.tests": b"reject c\n", "b.tests": b"reject bb\n"}
    status, book, err = grade(program, work, files, ["--reference", "none.ctr", "none.ctr"])
    expect(status == 2 and book is None and b"no symbols to grade on" in err,
           "no symbols: status %d, %r" % (status, err))
    status, book, err = grade(program, work, files, ["--reference", "none.ctr", "--alphabet=", "none.ctr"])
    expect(status == 2 and book is None and b"--alphabet" in err, "empty --alphabet: status %d, %r" % (status, err))
    status, book, err = grade(program, work, files, ["--reference", "none.ctr", "--tests", "c.tests",
                                                     "--hidden-tests", "b.tests", "--max-length", "2", "none.ctr"])
    expect(status == 0 and book["alphabet"] == "bc" and book["maximum"] == 5 and
           [i[1:] for i in items(book)] == [("passed", 1)] * 5 and
           "agrees on all 4 strings" in book["submissions"][0]["items"][2]["detail"],
           "symbols of the tests: status %d, %r" % (status, book and (book["alphabet"], items(book))))


def proof_item(program, work):
    """The proof's point needs the whole claim: both machines shown to halt
    on every string and to agree. Where either may run for ever, the proof
    of agreement where both halt earns nothing."""
    files = {"drains.ctr": DRAINS, "all_a.ctr": ALL_A}
    status, book, err = grade(program, work, files, ["--reference", "all_a.ctr", "--prove", "all_a.ctr"])
    if status == 2 and b"no prover" in err:
        print("skipped the proof item: this build has no prover")
        return
    expect(status == 0 and items(book)[-1] == ("every string (proof)", "passed", 1),
           "proof, both halt: status %d, %r" % (status, items(book)[-1:]))
    # A machine against itself, proven by pairs of states, says so.
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "prove", "machines",
                           "a3_counted.ctr"), "rb") as f:
        files["both.ctr"] = f.read()
    status, book, err = grade(program, work, files, ["--reference", "both.ctr", "--max-length", "3", "--prove",
                                                     "both.ctr"])
    detail = book["submissions"][0]["items"][-1]["detail"] if book else None
    expect(status == 0 and items(book)[-1][1:] == ("passed", 1) and detail.endswith(" of states, 48 moves compared")
           and "certificate of 6 pairs" in detail, "proof by pairs of states: status %d, %r" % (status, detail))
    for reference, submission in (("drains.ctr", "all_a.ctr"), ("all_a.ctr", "drains.ctr")):
        status, book, err = grade(program, work, files, ["--reference", reference, "--max-length", "4", "--prove",
                                                         submission])
        proof = items(book)[-1]
        expect(status == 4 and proof == ("every string (proof)", "undecided", 0) and
               book["submissions"][0]["score"] == 5 and
               "may run for ever" in book["submissions"][0]["items"][-1]["detail"],
               "proof where the %s may run for ever: status %d, %r" %
               ("reference" if reference == "drains.ctr" else "submission", status, proof))


def main():
    program = os.path.abspath(sys.argv[1])
    for check in (all_or_nothing, class_symbols, proof_item):
        with tempfile.TemporaryDirectory() as work:
            check(program, work)
    print("%d problems" % len(problems) if problems else "all scoring checks passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
