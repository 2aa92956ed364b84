# Reading standard input: pieces of 128 characters, the newline cut, the prompt.
from golden import case, trace, HEADER, PROMPT

# Halts at once on anything but z: every string shows one trace line.
ONLY_Z = b"(#, z, *, *) -> (#, =, =)\n"
LIST_ONLY_Z = (b"States (number, name):\n  0, #      (start state)\n"
               b"Transitions:\n  0 (#):\n    (#0,z,*,*) -> (#0,=,=)\n")


def once(text):
    """The output of one string on ONLY_Z: it reads z's, halts at anything else."""
    out, rest = trace("#", text), text
    while rest[:1] == b"z":
        rest = rest[1:]
        out += trace("#", rest)
    return out + (b"----ACCEPT\n" if rest == b"" else b"----REJECT\n")


A128 = b"a" * 128

CASES = [
    case("empty line is the empty string", desc=ONLY_Z, stdin=b"\n\n", stdout=once(b"") * 2 + b"\n"),
    case("line of 300 characters", desc=ONLY_Z, stdin=b"a" * 300 + b"\n",
         stdout=once(A128) + once(A128) + once(b"a" * 44) + b"\n"),
    case("line of exactly 128 characters", desc=ONLY_Z, stdin=A128 + b"\nb\n",
         stdout=once(A128) + once(b"") + once(b"b") + b"\n"),
    case("line of 127 characters", desc=ONLY_Z, stdin=b"a" * 127 + b"\n", stdout=once(b"a" * 127) + b"\n"),
    case("line of 256 characters", desc=ONLY_Z, stdin=A128 * 2 + b"\n",
         stdout=once(A128) * 2 + once(b"") + b"\n"),
    case("last line without newline", desc=ONLY_Z, stdin=b"zz\nab", stdout=once(b"zz") + once(b"ab") + b"\n"),
    case("last line of 128 without newline", desc=ONLY_Z, stdin=A128, stdout=once(A128) + b"\n"),
    case("last line of 130 without newline", desc=ONLY_Z, stdin=A128 + b"bc", stdout=once(A128) + once(b"bc") + b"\n"),
    case("carriage return stays in the string", desc=b"(#, a, *, *) -> (#, =, =)\n(#, \r, *, *) -> (#, =, =)\n",
         stdin=b"a\r\nab\r\n",
         stdout=trace("#", b"a\r") + trace("#", b"\r") + trace("#", b"") + b"----ACCEPT\n"
         + trace("#", b"ab\r") + trace("#", b"b\r") + b"----REJECT\n\n"),
    case("zero byte ends the string", desc=ONLY_Z, stdin=b"zz\0ab\nz\n",
         stdout=once(b"zz") + once(b"z") + b"\n"),
    case("zero byte: characters past the 128 start the next string", desc=ONLY_Z,
         stdin=b"z\0" + b"a" * 126 + b"bc\n",
         stdout=once(b"z") + once(b"bc") + b"\n"),
    case("zero byte first gives the empty string", desc=ONLY_Z, stdin=b"\0abc\n", stdout=once(b"") + b"\n"),
    case("prompt before every read", desc=ONLY_Z, args=["-v", "{desc}"], stdin=b"z\nb",
         stdout=LIST_ONLY_Z + PROMPT + HEADER + trace("#", "z") + trace("#", "") + b"----ACCEPT\n"
         + PROMPT + HEADER + trace("#", "b") + b"----REJECT\n" + PROMPT + b"\n"),
    case("prompt for each piece of a long line", desc=ONLY_Z, args=["-v", "{desc}"], stdin=A128 + b"\n",
         stdout=LIST_ONLY_Z + PROMPT + HEADER + once(A128) + PROMPT + HEADER + once(b"") + PROMPT + b"\n"),
    case("many strings", desc=ONLY_Z, stdin=b"z\n" * 1000, stdout=once(b"z") * 1000 + b"\n"),
]
