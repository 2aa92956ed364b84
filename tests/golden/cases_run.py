# Runs: the trace, the verdict, selection of transitions, the counters.
from golden import case, trace, HEADER, PROMPT

# a^n b^n, three lines.
ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"

WORKED_PLAIN = (
    b"               #,                 aabb,   0,   0\n"
    b"               #,                  abb,   1,   0\n"
    b"               #,                   bb,   2,   0\n"
    b"              #b,                    b,   1,   0\n"
    b"              #b,                     ,   0,   0\n"
    b"----ACCEPT\n"
    b"               #,                  aab,   0,   0\n"
    b"               #,                   ab,   1,   0\n"
    b"               #,                    b,   2,   0\n"
    b"              #b,                     ,   1,   0\n"
    b"----REJECT\n"
    b"               #,                  abb,   0,   0\n"
    b"               #,                   bb,   1,   0\n"
    b"              #b,                    b,   0,   0\n"
    b"----REJECT\n"
    b"               #,                     ,   0,   0\n"
    b"----ACCEPT\n"
    b"\n")

LISTING_ANBN = (b"States (number, name):\n  0, #      (start state)\n  1, #b\n"
                b"Transitions:\n  0 (#):\n    (#0,a,*,=) -> (#0,+,=)\n    (#0,b,>,=) -> (#1,-,=)\n"
                b"  1 (#b):\n    (#1,b,>,=) -> (#1,-,=)\n")

CASES = [
    case("worked example", desc=ANBN, stdin=b"aabb\naab\nabb\n\n", stdout=WORKED_PLAIN),
    case("worked example with option", desc=ANBN, args=["-v", "{desc}"], stdin=b"aabb\n\n",
         stdout=LISTING_ANBN
         + PROMPT + HEADER
         + b"               #,                 aabb,   0,   0\n"
           b"               #,                  abb,   1,   0\n"
           b"               #,                   bb,   2,   0\n"
           b"              #b,                    b,   1,   0\n"
           b"              #b,                     ,   0,   0\n"
           b"----ACCEPT\n"
         + PROMPT + HEADER + b"               #,                     ,   0,   0\n----ACCEPT\n"
         + PROMPT + b"\n"),
    case("road of one run", desc=b"(#, a, *, *) -> (#q, +, =)\n(#q, , >, *) -> (#q, -, =)\n", stdin=b"a\n",
         stdout=trace("#", "a") + trace("#q", "", 1, 0) + trace("#q", "") + b"----ACCEPT\n\n"),
    case("halt with unread input rejects", desc=ANBN, stdin=b"ba\n", stdout=trace("#", "ba") + b"----REJECT\n\n"),
    case("halt with a counter not zero rejects in any state", desc=b"(#, a, *, *) -> (#, =, +)\n", stdin=b"a\n",
         stdout=trace("#", "a") + trace("#", "", 0, 1) + b"----REJECT\n\n"),
    case("minus on zero leaves zero", desc=b"(#, a, *, *) -> (#, -, -)\n", stdin=b"aa\n",
         stderr=b"Caution: possible counter decrement when zero\n" * 2,
         stdout=trace("#", "aa") + trace("#", "a") + trace("#", "") + b"----ACCEPT\n\n"),
    case("counters move independently",
         desc=b"(#, a, *, *) -> (#, +, =)\n(#, b, *, *) -> (#, =, +)\n(#, c, >, >) -> (#, -, =)\n",
         stdin=b"aabcc\n",
         stdout=trace("#", "aabcc") + trace("#", "abcc", 1, 0) + trace("#", "bcc", 2, 0) + trace("#", "cc", 2, 1)
         + trace("#", "c", 1, 1) + trace("#", "", 0, 1) + b"----REJECT\n\n",
         stderr=b""),
    case("a character is taken before nothing",
         desc=b"(#, , *, *) -> (#e, =, =)\n(#, a, *, *) -> (#a, +, =)\n", stdin=b"a\nb\n",
         stdout=trace("#", "a") + trace("#a", "", 1, 0) + b"----REJECT\n"
         + trace("#", "b") + trace("#e", "b") + b"----REJECT\n\n"),
    case("transitions that read nothing go on after the string",
         desc=b"(#, a, *, *) -> (#, +, +)\n(#, , >, *) -> (#d, -, =)\n(#d, , >, *) -> (#d, -, =)\n"
              b"(#d, , =, >) -> (#d, =, -)\n",
         stdin=b"aa\n",
         stdout=trace("#", "aa") + trace("#", "a", 1, 1) + trace("#", "", 2, 2) + trace("#d", "", 1, 2)
         + trace("#d", "", 0, 2) + trace("#d", "", 0, 1) + trace("#d", "", 0, 0) + b"----ACCEPT\n\n"),
    case("the counters choose among records that read nothing",
         desc=b"(#, , =, *) -> (#z, +, =)\n(#, , >, *) -> (#n, -, =)\n(#z, , >, *) -> (#, =, =)\n", stdin=b"\n",
         stdout=trace("#", "") + trace("#z", "", 1, 0) + trace("#", "", 1, 0) + trace("#n", "") + b"----ACCEPT\n\n"),
    case("no enabled transition halts", desc=b"(#, a, >, *) -> (#, =, =)\n", stdin=b"a\n",
         stdout=trace("#", "a") + b"----REJECT\n\n"),
    case("wide fields print whole",
         desc=b"(#, a, *, *) -> (#a_state_name_longer_than_16, +, =)\n"
              b"(#a_state_name_longer_than_16, a, *, *) -> (#a_state_name_longer_than_16, +, =)\n",
         stdin=b"a" * 25 + b"\n",
         stdout=b"               #, aaaaaaaaaaaaaaaaaaaaaaaaa,   0,   0\n"
                b"#a_state_name_longer_than_16, aaaaaaaaaaaaaaaaaaaaaaaa,   1,   0\n"
         + b"".join(trace("#a_state_name_longer_than_16", "a" * (23 - i), i + 2, 0) for i in range(24))
         + b"----REJECT\n\n"),
    case("a character beats a loop that reads nothing",
         desc=b"(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#, +, +)\n(#, b, *, *) -> (#b, =, =)\n",
         stdin=b"ab\n",
         stdout=trace("#", "ab") + trace("#", "b", 1, 0) + trace("#b", "", 1, 0) + b"----REJECT\n\n"),
]

# A name longer than the output buffer takes the field-by-field path.
_HUGE = b"#" + b"n" * 200000
CASES.append(case("state name longer than the output buffer", desc=b"(#, a, *, *) -> (" + _HUGE + b", =, +)\n",
                  stdin=b"ab\n", stdout=trace("#", "ab") + trace(_HUGE, "b", 0, 1) + b"----REJECT\n\n"))

# Each a turns c1 = v into 2v + 1 (moved into c2 twice over, then back); b
# then counts c1 down to 0. On a^14 b both counters pass 9, 99, 999 and 9999
# on the way up and down, widening their fields past 3 columns and
# narrowing them again.
_DOUBLING_DOWN = (b"(#, a, *, =) -> (#m, =, +)\n(#m, , >, *) -> (#m2, -, +)\n(#m2, , *, *) -> (#m, =, +)\n"
                  b"(#m, , =, *) -> (#b, =, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n"
                  b"(#, b, *, *) -> (#d, =, =)\n(#d, , >, *) -> (#d, -, =)\n")


def _doubling_down_trace(text):
    lines = [trace("#", text)]
    c1 = 0
    for pos, ch in enumerate(text):
        rest = text[pos + 1:]
        if ch == "a":
            c2 = 1
            lines.append(trace("#m", rest, c1, c2))
            while c1 > 0:
                c1, c2 = c1 - 1, c2 + 1
                lines.append(trace("#m2", rest, c1, c2))
                c2 += 1
                lines.append(trace("#m", rest, c1, c2))
            lines.append(trace("#b", rest, c1, c2))
            while c2 > 0:
                c1, c2 = c1 + 1, c2 - 1
                lines.append(trace("#b", rest, c1, c2))
            lines.append(trace("#", rest, c1, c2))
        else:
            lines.append(trace("#d", rest, c1, 0))
            while c1 > 0:
                c1 -= 1
                lines.append(trace("#d", rest, c1, 0))
    return b"".join(lines)


CASES.append(case("counters cross 9, 99, 999 and 9999 up and down", desc=_DOUBLING_DOWN,
                  stdin=b"a" * 14 + b"b\naab\n",
                  stdout=_doubling_down_trace("a" * 14 + "b") + b"----ACCEPT\n"
                  + _doubling_down_trace("aab") + b"----ACCEPT\n\n"))
