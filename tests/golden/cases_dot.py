# ctrsim-dot: the drawing of a machine, quoting odd bytes, load errors.
from golden import case, NO_START

HEAD = b'digraph ctrsim {\n  rankdir=LR;\n  node [shape=circle];\n  start [shape=point, style=invis];\n'

CASES = [
    case("small machine",
         desc=b"(#q, a, =, >) -> (#, +, -)\n(#, , *, *) -> (#q, =, =)\n(#, \", *, *) -> (#, =, =)\n"
              b"(#, \\, >, =) -> (#q, -, =)\n(#q, \xe9, *, *) -> (#q, =, =)\n(#q, \r, =, =) -> (#q, =, =)\n",
         stdout=HEAD + b'  s0 [label="#q"];\n  s1 [label="#"];\n  start -> s1;\n'
                b'  s0 -> s1 [label="a; =,> / +,-"];\n'
                b'  s0 -> s0 [label="\\\\xE9; *,* / =,="];\n'
                b'  s0 -> s0 [label="\\\\x0D; =,= / =,="];\n'
                b'  s1 -> s0 [label="\xce\xb5; *,* / =,="];\n'
                b'  s1 -> s1 [label="\\"; *,* / =,="];\n'
                b'  s1 -> s0 [label="\\\\; >,= / -,="];\n'
                b"}\n"),
    case("no start state", desc=b"", stderr=NO_START, status=1),
    case("conflict", desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n",
         stderr=b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,*,*)\n", status=1),
    case("no arguments", args=(), stderr=b"Usage: ctrsim-dot DESCRIPTION\n", status=1),
    case("two arguments", args=("{desc}", "{desc}"), stderr=b"Usage: ctrsim-dot DESCRIPTION\n", status=1),
]
