# ctrsim-dot --format tikz and --trace: TikZ pictures placed by a given
# Graphviz layout (dot -Tplain of the drawing, kept here so that the bytes do
# not depend on the Graphviz installed), the run as a table, TeX's special
# characters, and the command line.
import os
from golden import case, usage_error

HERE = os.path.dirname(os.path.abspath(__file__))


def example(name):
    with open(os.path.join(HERE, "..", "..", "examples", name), "rb") as f:
        return f.read()


ANBN_LAYOUT = rb'''graph 1 2.318 2.3402
node start 0.29789 2.3152 0.05 0.05 start invis point black lightgrey
node s0 0.29789 1.5263 0.5 0.5 "#" solid circle black lightgrey
node s1 0.29789 0.29789 0.59578 0.59578 "#b" solid circle black lightgrey
edge start s0 4 0.29789 2.2881 0.29789 2.2414 0.29789 2.0781 0.29789 1.9159 solid black
edge s0 s0 7 0.53452 1.6149 0.67092 1.633 0.79789 1.6035 0.79789 1.5263 0.79789 1.4781 0.74829 1.4485 0.67779 1.4375 "a, *, = / +, =\l" 1.534 1.5263 solid black
edge s0 s1 4 0.29789 1.2752 0.29789 1.1236 0.29789 0.92246 0.29789 0.74319 "b, >, = / -, =\l" 1.034 0.93606 solid black
edge s1 s1 7 0.57979 0.40909 0.72038 0.42447 0.84578 0.38741 0.84578 0.29789 0.84578 0.24054 0.79432 0.20472 0.72036 0.19043 "b, >, = / -, =\l" 1.5819 0.29789 solid black
stop
'''

# The doubling machine: edges that Graphviz bends, pairs of edges both ways,
# labels on either side, moves that read nothing (ε is written EPS here).
DOUBLING_LAYOUT = rb'''graph 1 6.7109 5.3442
node start 3.6318 5.3192 0.05 0.05 start invis point black lightgrey
node s0 3.6318 4.5304 0.5 0.5 "#" solid circle black lightgrey
node s1 3.6318 3.3019 0.59578 0.59578 "#a" solid circle black lightgrey
node s2 1.8402 2.0256 0.59578 0.59578 "#d" solid circle black lightgrey
node s3 0.95126 0.52356 0.74021 0.74021 "#d2" solid circle black lightgrey
node s4 4.4652 0.52356 1.0471 1.0471 "#back" solid circle black lightgrey
node s5 2.7985 2.0256 0.59578 0.59578 "#b" solid circle black lightgrey
edge start s0 4 3.6318 5.2921 3.6318 5.2454 3.6318 5.0821 3.6318 4.9199 solid black
edge s0 s1 4 3.6318 4.2793 3.6318 4.1276 3.6318 3.9265 3.6318 3.7472 "EPS, =, = / +, =\l" 4.3679 3.9401 solid black
edge s1 s2 7 3.3307 3.301 2.9091 3.3006 2.1546 3.2287 1.7985 2.754 1.7337 2.6676 1.7177 2.5575 1.7248 2.4498 "a, >, = / =, =\l" 2.5346 2.6637 solid black
edge s1 s5 7 3.5412 3.0111 3.4894 2.8732 3.4166 2.7078 3.3263 2.5735 3.2696 2.4892 3.1985 2.4067 3.127 2.3327 "b, >, = / -, =\l" 4.1596 2.6637 solid black
edge s2 s3 7 1.5409 2.0214 1.1305 2.0163 0.40471 1.938 0.062375 1.4777 -0.13409 1.2135 0.18567 0.9437 0.495 0.76125 "EPS, >, * / -, +\l" 0.79849 1.3874 solid black
edge s2 s4 10 2.0948 1.8667 2.184 1.819 2.2859 1.7679 2.3818 1.7277 2.7167 1.5873 2.8355 1.6413 3.1596 1.4777 3.4403 1.336 3.7266 1.1371 3.9593 0.95867 "EPS, =, * / =, =\l" 4.2152 1.3874 solid black
edge s3 s2 7 1.1878 0.81055 1.3016 0.95019 1.4347 1.1263 1.5346 1.2971 1.5915 1.3943 1.6437 1.504 1.6883 1.6078 "EPS, *, * / =, +\l" 2.3679 1.3874 solid black
edge s4 s1 10 4.8083 0.92201 4.8893 1.0352 4.9644 1.1645 5.0068 1.2971 5.2043 1.9143 5.325 2.2247 4.9513 2.754 4.7504 3.0385 4.3708 3.1716 4.0701 3.2338 "EPS, *, = / =, =\l" 5.9374 2.0256 solid black
edge s4 s4 7 4.9636 0.68487 5.1177 0.68161 5.2387 0.62784 5.2387 0.52356 5.2387 0.4535 5.1841 0.40625 5.1015 0.38179 "EPS, *, > / +, -\l" 5.9748 0.52356 solid black
edge s5 s5 7 3.0804 2.1368 3.221 2.1522 3.3464 2.1151 3.3464 2.0256 3.3464 1.9682 3.2949 1.9324 3.221 1.9181 "b, >, = / -, =\l" 4.0825 2.0256 solid black
stop
'''.replace(b"EPS", "\u03b5".encode())

ANBN_TIKZ = rb'''% A two-counter machine drawn by ctrsim-dot, for TikZ's automata library:
% \usepackage{tikz} and \usetikzlibrary{automata, arrows.meta}.
\begin{tikzpicture}[>={Stealth[round]}, shorten >=1pt, auto, initial text={}]
  \node[state, initial above] (s0) at (0.76, 3.88) {$\#$};
  \node[state] (s1) at (0.76, 0.76) {$\#\mathit{b}$};
  \path[->]
    (s0) edge[loop right] node {$a, {*}, {=} \mathbin{/} {+}, {=}$} ()
    (s0) edge node {$b, {>}, {=} \mathbin{/} {-}, {=}$} (s1)
    (s1) edge[loop right] node {$b, {>}, {=} \mathbin{/} {-}, {=}$} ();
\end{tikzpicture}
'''

DOUBLING_TIKZ = rb'''% A two-counter machine drawn by ctrsim-dot, for TikZ's automata library:
% \usepackage{tikz} and \usetikzlibrary{automata, arrows.meta}.
\begin{tikzpicture}[>={Stealth[round]}, shorten >=1pt, auto, initial text={}]
  \node[state, initial above] (s0) at (9.22, 11.51) {$\#$};
  \node[state] (s1) at (9.22, 8.39) {$\#\mathit{a}$};
  \node[state] (s2) at (4.67, 5.15) {$\#\mathit{d}$};
  \node[state] (s3) at (2.42, 1.33) {$\#\mathit{d2}$};
  \node[state] (s4) at (11.34, 1.33) {$\#\mathit{back}$};
  \node[state] (s5) at (7.11, 5.15) {$\#\mathit{b}$};
  \path[->]
    (s0) edge node {$\varepsilon, {=}, {=} \mathbin{/} {+}, {=}$} (s1)
    (s1) edge[out=180, in=105, looseness=1.3] node {$a, {>}, {=} \mathbin{/} {=}, {=}$} (s2)
    (s1) edge[out=255, in=45, looseness=1.2] node {$b, {>}, {=} \mathbin{/} {-}, {=}$} (s5)
    (s2) edge[out=180, in=150, looseness=2.5] node[swap] {$\varepsilon, {>}, {*} \mathbin{/} {-}, {+}$} (s3)
    (s2) edge[out=330, in=140] node {$\varepsilon, {=}, {*} \mathbin{/} {=}, {=}$} (s4)
    (s3) edge[out=50, in=250, looseness=1.2] node[swap] {$\varepsilon, {*}, {*} \mathbin{/} {=}, {+}$} (s2)
    (s4) edge[loop right] node {$\varepsilon, {*}, {>} \mathbin{/} {+}, {-}$} ()
    (s4) edge[out=50, in=350, looseness=1.6] node[swap] {$\varepsilon, {*}, {=} \mathbin{/} {=}, {=}$} (s1)
    (s5) edge[loop right] node {$b, {>}, {=} \mathbin{/} {-}, {=}$} ();
\end{tikzpicture}
'''

ANBN_AAB = rb'''% A run of a two-counter machine, written by ctrsim-dot.
\begin{tabular}{lrrrr}
  state & unread input & $c_1$ & $c_2$ & line \\
  \hline
  $\#$ & \texttt{aab} & 0 & 0 &  \\
  $\#$ & \texttt{ab} & 1 & 0 & 5 \\
  $\#$ & \texttt{b} & 2 & 0 & 5 \\
  $\#\mathit{b}$ & $\varepsilon$ & 1 & 0 & 6 \\
  \hline
  \multicolumn{5}{l}{REJECT}
\end{tabular}
'''

# Every character that TeX treats specially, as a symbol or in a name, and
# bytes outside printable ASCII. The layout places the nodes and has no
# edges: edges then run straight, or bend apart when both ways, and loops
# go above.
SPECIAL = (b"(#, #, *, *) -> (#q_1, +, =)\n(#q_1, _, *, *) -> (#q_1, =, =)\n(#q_1, \\, *, *) -> (#q_1, =, =)\n"
           b"(#q_1, {, *, *) -> (#, =, =)\n(#, }, *, *) -> (#q_1, =, =)\n(#, %, *, *) -> (#, =, =)\n"
           b"(#, ~, >, *) -> (#, =, =)\n(#, ^, *, *) -> (#, =, =)\n(#, &, *, *) -> (#, =, =)\n"
           b"(#, $, *, *) -> (#, =, =)\n(#, \xe9, *, *) -> (#, =, =)\n(#, `, *, *) -> (#, =, =)\n"
           b"(#, \x01, *, *) -> (#, =, =)\n(#q_1, , >, *) -> (#q_1, -, =)\n")

SPECIAL_LAYOUT = rb'''graph 1 3 3
node start 1 3 0.05 0.05 start invis point black lightgrey
node s0 1 2 0.5 0.5 "#" solid circle black lightgrey
node s1 2.5 0.5 0.5 0.5 "#q_1" solid circle black lightgrey
stop
'''

SPECIAL_TIKZ = rb'''% A two-counter machine drawn by ctrsim-dot, for TikZ's automata library:
% \usepackage{tikz} and \usetikzlibrary{automata, arrows.meta}.
\begin{tikzpicture}[>={Stealth[round]}, shorten >=1pt, auto, initial text={}]
  \node[state, initial left] (s0) at (2.54, 5.08) {$\#$};
  \node[state] (s1) at (6.35, 1.27) {$\#\mathit{q\_1}$};
  \path[->]
    (s0) edge[bend left=20] node[align=left] {$\texttt{\#}, {*}, {*} \mathbin{/} {+}, {=}$\\$\texttt{\char125 }, {*}, {*} \mathbin{/} {=}, {=}$} (s1)
    (s0) edge[loop above] node[align=left] {$\texttt{\%}, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char126 }, {>}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char94 }, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\&}, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char36 }, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char92 xE9}, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char96 }, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char92 x01}, {*}, {*} \mathbin{/} {=}, {=}$} ()
    (s1) edge[loop above] node[align=left] {$\texttt{\char95 }, {*}, {*} \mathbin{/} {=}, {=}$\\$\texttt{\char92 }, {*}, {*} \mathbin{/} {=}, {=}$\\$\varepsilon, {>}, {*} \mathbin{/} {-}, {=}$} ()
    (s1) edge[bend left=20] node {$\texttt{\char123 }, {*}, {*} \mathbin{/} {=}, {=}$} (s0);
\end{tikzpicture}
'''

SPECIAL_INPUT = b"#_\\{}%~^&$`\xe9\x01 a"

SPECIAL_TRACE = rb'''% A run of a two-counter machine, written by ctrsim-dot.
\begin{tabular}{lrrrr}
  state & unread input & $c_1$ & $c_2$ & line \\
  \hline
  $\#$ & \texttt{\#\char95 \char92 \char123 \char125 \%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 0 & 0 &  \\
  $\#\mathit{q\_1}$ & \texttt{\char95 \char92 \char123 \char125 \%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 1 & 0 & 1 \\
  $\#\mathit{q\_1}$ & \texttt{\char92 \char123 \char125 \%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 1 & 0 & 2 \\
  $\#\mathit{q\_1}$ & \texttt{\char123 \char125 \%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 1 & 0 & 3 \\
  $\#$ & \texttt{\char125 \%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 1 & 0 & 4 \\
  $\#\mathit{q\_1}$ & \texttt{\%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 1 & 0 & 5 \\
  $\#\mathit{q\_1}$ & \texttt{\%\char126 \char94 \&\char36 \char96 \char92 xE9\char92 x01\char32 a} & 0 & 0 & 14 \\
  \hline
  \multicolumn{5}{l}{REJECT}
\end{tabular}
'''


def standalone(preamble, body):
    return (b"\\documentclass{article}\n" + preamble + b"\\pagestyle{empty}\n\\newsavebox\\picturebox\n"
            b"\\begin{document}\n\\begin{lrbox}{\\picturebox}\n" + body +
            rb"""\end{lrbox}
% The page: the box and a margin of 5 mm around it.
\ifdefined\pdfpagewidth\else\let\pdfpagewidth\pagewidth\let\pdfpageheight\pageheight\fi
\pdfpagewidth=\dimexpr\wd\picturebox+10mm\relax
\pdfpageheight=\dimexpr\ht\picturebox+\dp\picturebox+10mm\relax
\hoffset=\dimexpr5mm-1in\relax\voffset=\hoffset
\oddsidemargin=0pt\topmargin=0pt\headheight=0pt\headsep=0pt
\hsize=\wd\picturebox
\noindent\usebox\picturebox
\end{document}
""")


TIKZ_PREAMBLE = b"\\usepackage{tikz}\n\\usetikzlibrary{automata, arrows.meta}\n"

# A run that never halts: the first 1000 steps, then a row that says so.
ENDLESS_TRACE = (b"% A run of a two-counter machine, written by ctrsim-dot.\n\\begin{tabular}{lrrrr}\n"
                 b"  state & unread input & $c_1$ & $c_2$ & line \\\\\n  \\hline\n"
                 b"  $\\#$ & \\texttt{x} & 0 & 0 &  \\\\\n" +
                 b"".join(b"  $\\#$ & \\texttt{x} & %d & 0 & 1 \\\\\n" % n for n in range(1, 1001)) +
                 b"  \\hline\n  \\multicolumn{5}{l}{\\dots{} still running after 1000 steps}\n\\end{tabular}\n")



def usage(line):
    return usage_error(b"ctrsim-dot", line)


ANBN = example("anbn.ctr")
LAID_OUT = {"anbn.plain": ANBN_LAYOUT}

CASES = [
    case("anbn as TikZ", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files=LAID_OUT, stdout=ANBN_TIKZ),
    case("doubling as TikZ", desc=example("doubling.ctr"),
         args=("--format=tikz", "--layout=doubling.plain", "{desc}"), files={"doubling.plain": DOUBLING_LAYOUT},
         stdout=DOUBLING_TIKZ),
    case("TikZ as a whole document", desc=ANBN,
         args=("{desc}", "--standalone", "--layout", "anbn.plain", "--format", "tikz"), files=LAID_OUT,
         stdout=standalone(TIKZ_PREAMBLE, ANBN_TIKZ)),
    case("TeX's special characters in TikZ", desc=SPECIAL,
         args=("--format", "tikz", "--layout", "special.plain", "{desc}"), files={"special.plain": SPECIAL_LAYOUT},
         stdout=SPECIAL_TIKZ),
    # The layout's lines may end in CR LF.
    case("layout with CR LF", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files={"anbn.plain": ANBN_LAYOUT.replace(b"\n", b"\r\n")}, stdout=ANBN_TIKZ),
    case("run as a table", desc=ANBN, args=("--trace", "aab", "{desc}"), stdout=ANBN_AAB),
    case("run as a whole document", desc=ANBN, args=("--standalone", "--trace=aab", "{desc}"),
         stdout=standalone(b"", ANBN_AAB)),
    case("run with TeX's special characters", desc=SPECIAL, args=("--trace", os.fsdecode(SPECIAL_INPUT), "{desc}"),
         stdout=SPECIAL_TRACE),
    case("run that never halts", desc=b"(#, , *, *) -> (#, +, =)\n", args=("--trace", "x", "{desc}"),
         stdout=ENDLESS_TRACE),
    case("run of 128 bytes", desc=b"(#, a, *, *) -> (#, =, =)\n", args=("--trace", "a" * 128, "{desc}"),
         stdout=b"".join([b"% A run of a two-counter machine, written by ctrsim-dot.\n\\begin{tabular}{lrrrr}\n"
                          b"  state & unread input & $c_1$ & $c_2$ & line \\\\\n  \\hline\n"] +
                         [b"  $\\#$ & %s & 0 & 0 & %s \\\\\n" %
                          (b"\\texttt{%s}" % (b"a" * (128 - n)) if n < 128 else b"$\\varepsilon$",
                           b"1" if n else b"") for n in range(129)] +
                         [b"  \\hline\n  \\multicolumn{5}{l}{ACCEPT}\n\\end{tabular}\n"])),
    case("run of 129 bytes", desc=b"(#, a, *, *) -> (#, =, =)\n", args=("--trace", "a" * 129, "{desc}"),
         stderr=usage(b"--trace " + b"a" * 129 + b": at most 128 bytes (the longest line ctrsim runs), 129 given"),
         status=2),
    # Errors: the description is loaded first, as ctrsim loads it.
    case("refused description before the layout", desc=b"(#, a, *, *) -> (#q, =, =)\n(#, a, *, *) -> (#, =, =)\n",
         args=("--format", "tikz", "--layout", "missing.plain", "{desc}"),
         stderr=b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,*,*)\n", status=3),
    case("layout that cannot be read", desc=ANBN, args=("--format", "tikz", "--layout", "missing.plain", "{desc}"),
         stderr=b"ctrsim-dot: cannot read missing.plain: No such file or directory\n", status=2),
    case("layout without a state", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files={"anbn.plain": ANBN_LAYOUT.replace(b"node s1 ", b"node s7 ")},
         stderr=b"ctrsim-dot: anbn.plain: line 4 is not Graphviz's plain format\n", status=2),
    case("layout missing a node", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files={"anbn.plain": b"node start 1 1\nnode s1 1 0\n"},
         stderr=b"ctrsim-dot: anbn.plain: no node s0\n", status=2),
    case("layout with a bad number", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files={"anbn.plain": b"node start 1 1\nnode s0 1x 0\n"},
         stderr=b"ctrsim-dot: anbn.plain: line 2 is not Graphviz's plain format\n", status=2),
    case("layout with an unclosed label", desc=ANBN, args=("--format", "tikz", "--layout", "anbn.plain", "{desc}"),
         files={"anbn.plain": ANBN_LAYOUT.replace(b'=\\l" 1.034', b'=\\l 1.034')},
         stderr=b"ctrsim-dot: anbn.plain: line 7 is not Graphviz's plain format\n", status=2),
] + [
    case("usage: " + " ".join(args), desc=ANBN, args=args, stderr=usage(line), status=2)
    for args, line in [
        ((), b"no DESCRIPTION given"),
        (("{desc}", "{desc}"), b"expected one DESCRIPTION, got 2 files"),
        (("--format", "svg", "{desc}"), b"--format svg: one of dot, tikz"),
        (("--standalone", "{desc}"), b"--standalone: needs --format tikz or --trace"),
        (("--layout", "anbn.plain", "{desc}"), b"--layout anbn.plain: needs --format tikz"),
        (("--trace", "a", "--format", "tikz", "{desc}"), b"--format tikz: not with --trace"),
        (("--trace", "a", "--layout", "anbn.plain", "{desc}"), b"--layout anbn.plain: not with --trace"),
        (("--format",), b"--format: needs a value"),
        (("{desc}", "--trace"), b"--trace: needs a value"),
        (("--standalone=yes", "--format", "tikz", "{desc}"), b"--standalone=yes: takes no value"),
        (("--colour", "x", "{desc}"), b"--colour: unknown option"),
        # The later of two options that do not go together is named.
        (("--format=dot", "--trace=a", "{desc}"), b"--trace=a: not with --format"),
        (("--layout=p", "--trace", "", "{desc}"), b"--trace '': not with --layout"),
        (("--format", "dot", "--layout", "anbn.plain", "{desc}"), b"--layout anbn.plain: needs --format tikz"),
        (("--format", "dot", "--standalone", "{desc}"), b"--standalone: needs --format tikz or --trace"),
        (("--format=", "{desc}"), b"--format=: one of dot, tikz"),
        (("--format", "tikz", "--layout=", "{desc}"), b"--layout=: empty; give a file name"),
        (("--", "{desc}"), b"--: unknown option"),
        (("--help=", "{desc}"), b"--help=: takes no value"),
    ]
] + [
    # The empty string is a run like any other.
    case("run of the empty string", desc=b"(#, , *, *) -> (#h, =, =)\n", args=("--trace=", "{desc}"),
         stdout=b"% A run of a two-counter machine, written by ctrsim-dot.\n\\begin{tabular}{lrrrr}\n"
                b"  state & unread input & $c_1$ & $c_2$ & line \\\\\n  \\hline\n"
                b"  $\\#$ & $\\varepsilon$ & 0 & 0 &  \\\\\n  $\\#\\mathit{h}$ & $\\varepsilon$ & 0 & 0 & 1 \\\\\n"
                b"  \\hline\n  \\multicolumn{5}{l}{ACCEPT}\n\\end{tabular}\n"),
]
