# The conflict check and the listings.
from golden import case, trace, conflict, PROMPT

STATES_1 = b"States (number, name):\n  0, #      (start state)\n"
OK = b"\n"  # no conflict: empty input gives the final newline alone

CASES = [
    case("identical lines", desc=b"(#, a, *, =) -> (#, +, =)\n(#, a, *, =) -> (#, +, =)\n",
         stderr=conflict(b"(0,a,*,=)", b"(0,a,*,=)"), status=1),
    case("same character, other target and actions",
         desc=b"(#, a, =, =) -> (#q, +, +)\n(#, a, =, =) -> (#, =, =)\n",
         stderr=conflict(b"(0,a,=,=)", b"(0,a,=,=)"), status=1),
    case("= against > on c1 never conflicts",
         desc=b"(#, a, =, *) -> (#, +, =)\n(#, a, >, *) -> (#, =, =)\n(#, a, =, *) -> (#q, =, =)\n",
         stderr=conflict(b"(0,a,=,*)", b"(0,a,=,*)"), status=1),
    case("= against > on c2 never conflicts", desc=b"(#, a, *, =) -> (#, +, =)\n(#, a, *, >) -> (#, =, =)\n",
         stdout=OK),
    case("* on both against a line of the same character",
         desc=b"(#, b, *, *) -> (#, +, =)\n(#, a, >, =) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n",
         stderr=conflict(b"(0,a,>,=)", b"(0,a,*,*)"), status=1),
    case("a character against nothing never conflicts", desc=b"(#, a, *, *) -> (#, +, =)\n(#, , *, *) -> (#, =, =)\n",
         stdout=OK),
    case("two states never conflict", desc=b"(#, a, *, *) -> (#q, +, =)\n(#q, a, *, *) -> (#, =, =)\n",
         stdout=OK),
    case("two lines that read nothing", desc=b"(#, , *, *) -> (#, +, =)\n(#,,>,=) -> (#, =, =)\n",
         stderr=conflict(b"(0,,*,*)", b"(0,,>,=)"), status=1),
    case("zero byte as symbol reads nothing", desc=b"(#, \0, *, *) -> (#, +, =)\n(#,,>,=) -> (#, =, =)\n",
         stderr=conflict(b"(0,,*,*)", b"(0,,>,=)"), status=1),
    case("lines 2, 5 and 9 report 5 versus 9",
         desc=b"(#, b, *, *) -> (#q, =, =)\n"
              b"(#q, a, *, *) -> (#, =, =)\n"
              b"// three\n"
              b"(#, a, *, *) -> (#, =, =)\n"
              b"(#q, a, =, *) -> (#q, =, =)\n"
              b"(#q, b, =, *) -> (#q, =, =)\n"
              b"(#, c, *, *) -> (#q, =, =)\n"
              b"(#q, , *, *) -> (#, =, =)\n"
              b"(#q, a, *, >) -> (#, +, +)\n",
         stderr=conflict(b"(1,a,=,*)", b"(1,a,*,>)"), status=1),
    case("the earliest later line is reported",
         desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, =, =) -> (#, =, =)\n(#, a, >, >) -> (#, =, =)\n",
         stderr=conflict(b"(0,a,*,*)", b"(0,a,=,=)"), status=1),
    case("the pair whose earlier line comes last",
         desc=b"(#, a, =, *) -> (#, =, =)\n(#, a, >, =) -> (#, =, =)\n(#, a, *, =) -> (#, =, =)\n",
         stderr=conflict(b"(0,a,>,=)", b"(0,a,*,=)"), status=1),
    case("conflict with option lists the states only", args=["-v", "{desc}"],
         desc=b"(#, x, =, =) -> (#, +, =)\n(#, x, =, *) -> (#, +, =)\n",
         stdout=STATES_1, stderr=conflict(b"(0,x,=,=)", b"(0,x,=,*)"), status=1),
    case("conflict after cautions", desc=b"(#, a, =, =) -> (#, -, =)\n(#, a, =, =) -> (#, =, =)\n",
         stderr=b"Caution: counter decrement when zero\n" + conflict(b"(0,a,=,=)", b"(0,a,=,=)"), status=1),
    case("listings in file order, start state first seen as a target", args=["-v", "{desc}"],
         desc=b"(#a, x, *, *) -> (#, +, =)\n"
              b"// comment\n"
              b"(#, y, =, >) -> (#a, =, -)\n"
              b"(#a, , >, *) -> (#long_name_9, -, +)\n"
              b"(#, , *, *) -> (#, =, =)\n"
              b"(#a, \0, =, *) -> (#a, =, =)\n",
         stdout=b"States (number, name):\n"
                b"  0, #a\n"
                b"  1, #      (start state)\n"
                b"  2, #long_name_9\n"
                b"Transitions:\n"
                b"  0 (#a):\n"
                b"    (#0,x,*,*) -> (#1,+,=)\n"
                b"    (#0, ,>,*) -> (#2,-,+)\n"
                b"    (#0, ,=,*) -> (#0,=,=)\n"
                b"  1 (#):\n"
                b"    (#1,y,=,>) -> (#0,=,-)\n"
                b"    (#1, ,*,*) -> (#1,=,=)\n"
                b"  2 (#long_name_9):\n"
                + PROMPT + b"\n"),
    case("names differing in case or by an underscore are distinct", args=["-v", "{desc}"],
         desc=b"(#, a, *, *) -> (#q, =, =)\n(#q, a, *, *) -> (#Q, =, =)\n(#Q, a, *, *) -> (#_, =, =)\n"
              b"(#_, a, *, *) -> (#q, =, =)\n",
         stdout=b"States (number, name):\n  0, #      (start state)\n  1, #q\n  2, #Q\n  3, #_\n"
                b"Transitions:\n  0 (#):\n    (#0,a,*,*) -> (#1,=,=)\n  1 (#q):\n    (#1,a,*,*) -> (#2,=,=)\n"
                b"  2 (#Q):\n    (#2,a,*,*) -> (#3,=,=)\n  3 (#_):\n    (#3,a,*,*) -> (#1,=,=)\n"
                + PROMPT + b"\n"),
]
