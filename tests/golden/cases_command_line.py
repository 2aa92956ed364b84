# The command line, opening the description, and a start state required.
from golden import case, trace, HEADER, PROMPT, NO_START, WRONG_ARGS

# Accepts any string of a's.
ANY_A = b"(#, a, *, *) -> (#, =, =)\n"
LIST_ANY_A = (b"States (number, name):\n  0, #      (start state)\n"
              b"Transitions:\n  0 (#):\n    (#0,a,*,*) -> (#0,=,=)\n")

CASES = [
    case("no arguments", args=[], stderr=WRONG_ARGS, status=1),
    case("-v alone", args=["-v"], stderr=WRONG_ARGS, status=1),
    case("--verbose alone", args=["--verbose"], stderr=WRONG_ARGS, status=1),
    case("path then -v", desc=ANY_A, args=["{desc}", "-v"], stderr=WRONG_ARGS, status=1),
    case("two paths", desc=ANY_A, args=["{desc}", "{desc}"], stderr=WRONG_ARGS, status=1),
    case("option then two paths", desc=ANY_A, args=["-v", "{desc}", "{desc}"], stderr=WRONG_ARGS, status=1),
    case("abbreviated option is a path", desc=ANY_A, args=["--verb", "{desc}"], stderr=WRONG_ARGS, status=1),
    case("one path", desc=ANY_A, stdin=b"a\n",
         stdout=trace("#", "a") + trace("#", "") + b"----ACCEPT\n\n"),
    case("-v then path", desc=ANY_A, args=["-v", "{desc}"], stdin=b"a\n",
         stdout=LIST_ANY_A + PROMPT + HEADER + trace("#", "a") + trace("#", "") + b"----ACCEPT\n" + PROMPT + b"\n"),
    case("--verbose then path", desc=ANY_A, args=["--verbose", "{desc}"],
         stdout=LIST_ANY_A + PROMPT + b"\n"),
    case("-v -v reads the file named -v", args=["-v", "-v"], files={"-v": ANY_A},
         stdout=LIST_ANY_A + PROMPT + b"\n"),
    case("- is a file, not standard input", args=["-"], files={"-": ANY_A}, stdin=b"\n",
         stdout=trace("#", "") + b"----ACCEPT\n\n"),
    case("missing file", args=["no such.ctr"], stderr=b"Cannot open no such.ctr for reading\n", status=1),
    case("missing file with option", args=["-v", "gone"], stderr=b"Cannot open gone for reading\n", status=1),
    case("directory fails at the first read", args=["d"], dirs=["d"],
         stderr=b"Fatal error: reading the description failed\n", status=2),
    case("empty description", args=["-v", "{desc}"], stderr=NO_START, status=1),
    case("comments only", desc=b"// one\n//two\n", args=["-v", "{desc}"], stderr=NO_START, status=1),
    case("start state only as a target", desc=b"(#q, a, *, *) -> (#, =, =)\n", args=["-v", "{desc}"],
         stderr=NO_START, status=1),
    case("empty input without option", desc=ANY_A, stdout=b"\n"),
    case("empty input with option", desc=ANY_A, args=["-v", "{desc}"], stdout=LIST_ANY_A + PROMPT + b"\n"),
]
