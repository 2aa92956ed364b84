# Syntax errors (line number, parser state, token text) and cautions.
from golden import case, trace, parse_error, NO_START, CAUTION_ZERO, CAUTION_MAYBE

GOOD = b"(#, a, *, *) -> (#q, =, =)\n"

CASES = [
    # read_description
    case("line not starting with ( or //", desc=b"x\n", stderr=parse_error(1, 0, b"x"), status=1),
    case("blank line after line 1", desc=GOOD + b"\n" + GOOD, stderr=parse_error(3, 0, b"\n"), status=1),
    case("line of blanks and tabs after line 2", desc=GOOD + GOOD + b" \t \n",
         stderr=parse_error(4, 0, b"\n"), status=1),
    case("last line a comment without newline", desc=GOOD + b"// end", stderr=parse_error(2, 1, b""), status=1),
    case("last line a comment with newline", desc=GOOD + b"// end\n", stdout=b"\n"),
    case("comment then transition", desc=b"// c\n//\n" + GOOD, stdin=b"a\n",
         stdout=trace("#", "a") + trace("#q", "") + b"----ACCEPT\n\n"),
    case("error on a later line", desc=GOOD + b"// c\n" + b"(#q, b, *, *) -> #q\n",
         stderr=parse_error(3, 4, b"#q"), status=1),
    # state 0: the source state
    case("state 0: no state", desc=b"(a, a, *, *) -> (#, =, =)\n", stderr=parse_error(1, 0, b"a"), status=1),
    case("state 0: empty parens", desc=b"()\n", stderr=parse_error(1, 0, b")"), status=1),
    # state 2: comma, symbol, comma
    case("state 2: two characters as symbol", desc=b"(#, ab, *, *) -> (#, =, =)\n",
         stderr=parse_error(1, 2, b"b"), status=1),
    case("state 2: arrow as symbol", desc=b"(#, ->, *, *) -> (#, =, =)\n", stderr=parse_error(1, 2, b"->"), status=1),
    case("state 2: state name of two bytes", desc=b"(#, #a, *, *) -> (#, =, =)\n",
         stderr=parse_error(1, 2, b"#a"), status=1),
    case("state 2: comment as symbol", desc=b"(#, //x\n", stderr=parse_error(1, 2, b"//x"), status=1),
    case("state 2: newline as symbol", desc=b"(#,\n", stderr=parse_error(2, 2, b"\n"), status=1),
    case("state 2: end of input", desc=b"(#", stderr=parse_error(1, 2, b""), status=1),
    case("state 2: end of input after comma", desc=b"(#,", stderr=parse_error(1, 2, b""), status=1),
    case("state 2: missing first comma", desc=b"(# a, *, *)\n", stderr=parse_error(1, 2, b"a"), status=1),
    # state 1 and state 3: the conditions
    case("state 1: bad first condition", desc=b"(#, a, a, *) -> (#, =, =)\n", stderr=parse_error(1, 1, b"a"),
         status=1),
    case("state 1: action as condition", desc=b"(#, a, +, *) -> (#, =, =)\n", stderr=parse_error(1, 1, b"+"),
         status=1),
    case("state 3: missing comma", desc=b"(#, a, * *) -> (#, =, =)\n", stderr=parse_error(1, 3, b"*"), status=1),
    case("state 3: bad second condition", desc=b"(#, a, *, -) -> (#, =, =)\n", stderr=parse_error(1, 3, b"-"),
         status=1),
    case("state 3: zero byte prints as empty text", desc=b"(#, a, *, \0) -> (#, =, =)\n",
         stderr=parse_error(1, 3, b""), status=1),
    # state 4: ) -> ( target
    case("state 4: no arrow", desc=b"(#, a, *, *) (#, =, =)\n", stderr=parse_error(1, 4, b"("), status=1),
    case("state 4: minus is no arrow", desc=b"(#, a, *, *) - > (#, =, =)\n", stderr=parse_error(1, 4, b"-"),
         status=1),
    case("state 4: bad target", desc=b"(#, a, *, *) -> (q, =, =)\n", stderr=parse_error(1, 4, b"q"), status=1),
    case("state 4: missing )", desc=b"(#, a, *, * -> (#, =, =)\n", stderr=parse_error(1, 4, b"->"), status=1),
    # state 5 and state 6: the actions
    case("state 5: condition as action", desc=b"(#, a, *, *) -> (#, >, =)\n", stderr=parse_error(1, 5, b">"),
         status=1),
    case("state 6: bad second action", desc=b"(#, a, *, *) -> (#, =, *)\n", stderr=parse_error(1, 6, b"*"),
         status=1),
    case("state 6: missing comma", desc=b"(#, a, *, *) -> (#, = =)\n", stderr=parse_error(1, 6, b"="), status=1),
    # state 7: ) [comment] newline
    case("state 7: third action", desc=b"(#, a, *, *) -> (#, =, =, =)\n", stderr=parse_error(1, 7, b","),
         status=1),
    case("state 7: last line without newline", desc=GOOD + b"(#, a, *, *) -> (#, =, =)",
         stderr=parse_error(2, 7, b""), status=1),
    case("state 7: last line without newline after comment", desc=b"(#, a, *, *) -> (#, =, =) // c",
         stderr=parse_error(1, 7, b""), status=1),
    case("state 7: carriage return", desc=b"(#, a, *, *) -> (#, =, =)\r\n", stderr=parse_error(1, 7, b"\r"),
         status=1),
    case("state 7: two comments", desc=b"(#, a, *, *) -> (#, =, =) // a\n// b\n(#,b,*,*)->(#,=,=) x\n",
         stderr=parse_error(3, 7, b"x"), status=1),
    # accepted forms
    case("trailing comment and no blanks", desc=b"(#,a,*,*)->(#q,=,=)// fine\n(#q,,*,*)->(#q,=,=)//\n",
         stdout=b"\n"),
    case("odd bytes as symbols", desc=b"(#,#,*,*)->(#,=,=)\n(#,(,*,*)->(#,=,=)\n(#,/,*,*)->(#,=,=)\n"
                                        b"(#,\xe9,*,*)->(#,=,=)\n(#,\r,*,*)->(#,=,=)\n",
         stdin=b"#(/\xe9\r\n",
         stdout=trace("#", b"#(/\xe9\r") + trace("#", b"(/\xe9\r") + trace("#", b"/\xe9\r") + trace("#", b"\xe9\r")
         + trace("#", b"\r") + trace("#", b"") + b"----ACCEPT\n\n"),
    # cautions
    case("caution for = with -", desc=b"(#, a, =, *) -> (#, -, =)\n", stderr=CAUTION_ZERO, stdout=b"\n"),
    case("caution for * with -", desc=b"(#, a, *, *) -> (#, =, -)\n", stderr=CAUTION_MAYBE, stdout=b"\n"),
    case("no caution for > with -", desc=b"(#, a, >, >) -> (#, -, -)\n", stdout=b"\n"),
    case("two cautions, c1 first", desc=b"(#, a, *, =) -> (#, -, -)\n", stderr=CAUTION_MAYBE + CAUTION_ZERO,
         stdout=b"\n"),
    case("cautions then a failure on the same line", desc=b"(#, a, =, *) -> (#, -, -) x\n",
         stderr=CAUTION_ZERO + CAUTION_MAYBE + parse_error(1, 7, b"x"), status=1),
    case("caution then a failure in state 6", desc=b"(#, a, =, *) -> (#, -, x)\n",
         stderr=CAUTION_ZERO + parse_error(1, 6, b"x"), status=1),
    case("cautions stay before no start state", desc=b"(#q, a, =, *) -> (#, -, =)\n",
         stderr=CAUTION_ZERO + NO_START, status=1),
]
