# ctrsim-dot: the drawing of a machine, quoting odd bytes, load errors.
from golden import case, NO_START

HEAD = (b'digraph ctrsim {\n  node [shape=circle, fontname="Courier"];\n  edge [fontname="Courier", fontsize=12];\n'
        b'  start [shape=point, style=invis];\n')

CASES = [
    # Transitions between the same two states share one edge, a label line
    # each, in file order; edges follow the source state's number.
    case("small machine",
         desc=b"(#q, a, =, >) -> (#, +, -)\n(#, , *, *) -> (#q, =, =)\n(#, \", *, *) -> (#, =, =)\n"
              b"(#, \\, >, =) -> (#q, -, =)\n(#q, \xe9, *, *) -> (#q, =, =)\n(#q, \r, =, =) -> (#q, =, =)\n",
         stdout=HEAD + b'  s0 [label="#q"];\n  s1 [label="#"];\n  start -> s1;\n'
                b'  s0 -> s1 [label="a, =, > / +, -\\l"];\n'
                b'  s0 -> s0 [label="\\\\xE9, *, * / =, =\\l\\\\x0D, =, = / =, =\\l"];\n'
                b'  s1 -> s0 [label="\xce\xb5, *, * / =, =\\l\\\\, >, = / -, =\\l"];\n'
                b'  s1 -> s1 [label="\\", *, * / =, =\\l"];\n'
                b"}\n"),
    # Symbols on the edges of printable ASCII (a blank is no symbol): only
    # the printable ones as they are.
    case("symbols on the edges of printable ASCII",
         desc=b"".join(b"(#, %s, *, *) -> (#, =, =)\n" % symbol for symbol in (b"\x1f", b"!", b"~", b"\x7f", b"\x80",
                                                                               b"\xff")),
         stdout=HEAD + b'  s0 [label="#"];\n  start -> s0;\n'
                b'  s0 -> s0 [label="\\\\x1F, *, * / =, =\\l!, *, * / =, =\\l~, *, * / =, =\\l\\\\x7F, *, * / =, =\\l'
                b'\\\\x80, *, * / =, =\\l\\\\xFF, *, * / =, =\\l"];\n'
                b"}\n"),
    # Edges of a later state come after those of an earlier one, even when
    # the later state's line comes first.
    case("edge order",
         desc=b"(#b, x, *, *) -> (#, =, =)\n(#, y, *, *) -> (#b, =, =)\n(#, z, *, *) -> (#, =, =)\n"
              b"(#, w, =, *) -> (#b, =, =)\n",
         stdout=HEAD + b'  s0 [label="#b"];\n  s1 [label="#"];\n  start -> s1;\n'
                b'  s0 -> s1 [label="x, *, * / =, =\\l"];\n'
                b'  s1 -> s0 [label="y, *, * / =, =\\lw, =, * / =, =\\l"];\n'
                b'  s1 -> s1 [label="z, *, * / =, =\\l"];\n'
                b"}\n"),
    case("no start state", desc=b"", stderr=NO_START, status=3),
    case("conflict", desc=b"(#, a, *, *) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n",
         stderr=b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,*,*)\n", status=3),
    # The default format, also when named. The command line's errors are in
    # cases_tikz.py.
    case("format dot", desc=b"(#, a, *, *) -> (#, =, =)\n", args=("--format", "dot", "{desc}"),
         stdout=HEAD + b'  s0 [label="#"];\n  start -> s0;\n  s0 -> s0 [label="a, *, * / =, =\\l"];\n}\n'),
]
