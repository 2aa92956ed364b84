"""Messages and traces on a terminal: bytes of the input that are not
printable are shown escaped (\\xHH, with \\" and \\\\ inside an escaped
text), while through a pipe every byte stays as it is. Each case runs
twice, with the stream on a pseudo-terminal and through a pipe.

Run as: terminal.py PROGRAM_DIR [--prove]
(--prove: ctrsim-check is built with the prover; its messages are tested too)
"""
import os
import pty
import select
import subprocess
import sys
import tempfile
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from golden import HEADER, parse_error, conflict, trace, usage_error  # noqa: E402

GOOD = b"(#, a, *, *) -> (#, =, =)\n"
CR_LINE = b"(#, a, *, *) -> (#, =, =)\r\n"
ESC_TWICE = b"(#, \x1b, *, *) -> (#, =, =)\n(#, \x1b, *, *) -> (#, +, =)\n"
# Reads any of a, \r, \xe9 and ESC.
READS_ALL = b"(#, a, *, *) -> (#, =, =)\n(#, \r, *, *) -> (#, =, =)\n(#, \xe9, *, *) -> (#, =, =)\n" \
            b"(#, \x1b, *, *) -> (#, =, =)\n"

# The bytes on the edges of printable ASCII that can stand alone as a token,
# and how a terminal is shown each.
EDGE_TOKENS = [(b"\x1f", b"\\x1F"), (b"~", b"~"), (b"\x7f", b"\\x7F"), (b"\x80", b"\\x80"), (b"\xff", b"\\xFF")]
DEL_TWICE = b"(#, \x7f, *, *) -> (#, =, =)\n(#, \x7f, *, *) -> (#, +, =)\n"

# ctrsim-lint's diagnostic of a Windows line end: escaped either way.
LINT_CR = (b"m.ctr:1:26: error: this line ends in a carriage return: the file has Windows line endings; save it with"
           b" LF endings or run dos2unix\n(#, a, *, *) -> (#, =, =)\\x0D\n                         ^~~~\n")


def case(name, program, stream, terminal, pipe, desc=GOOD, args=("m.ctr",), stdin=b"", files=None, status=1,
         env=None):
    """`stream` ("stdout" or "stderr") is on the terminal; `terminal` and
    `pipe` are its bytes there and through a pipe. The other stream is
    always empty."""
    return dict(name=name, program=program, stream=stream, terminal=terminal, pipe=pipe, desc=desc, args=list(args),
                stdin=stdin, files=files or {}, status=status, env=env or {})


def parse_case(name, desc, line, state, shown, raw):
    return case(name, "ctrsim", "stderr", parse_error(line, state, shown), parse_error(line, state, raw), desc=desc)


CASES = [
    # ctrsim's parse errors: the token text between the quotation marks.
    parse_case("carriage return of a Windows line end", CR_LINE, 1, 7, b"\\x0D", b"\r"),
    parse_case("the newline of a blank line", GOOD + b"\n", 3, 0, b"\\x0A", b"\n"),
    parse_case("a lone byte of a UTF-8 character", GOOD + b"(\xc3\xa9\n", 2, 0, b"\\xC3", b"\xc3"),
    parse_case("an escape sequence", b"(#, a, *, *) -> (\x1b[2J\n", 1, 4, b"\\x1B", b"\x1b"),
    parse_case("a zero byte prints as empty text", b"(#, a, *, \0) -> (#, =, =)\n", 1, 3, b"", b""),
    parse_case("printable text as it is", b"(#, ab, *, *) -> (#, =, =)\n", 1, 2, b"b", b"b"),
    parse_case("a quotation mark alone is printable", b'(#, a, *, "\n', 1, 3, b'"', b'"'),
    *[parse_case("a byte on the edge of printable ASCII: " + shown.decode(), b"(#, a, *, %s) -> (#, =, =)\n" % raw,
                 1, 3, shown, raw) for raw, shown in EDGE_TOKENS],
    # The conflict message shows the symbol twice.
    case("conflict on a symbol that is a control byte", "ctrsim", "stderr",
         conflict(b"(0,\\x1B,*,*)", b"(0,\\x1B,*,*)"), conflict(b"(0,\x1b,*,*)", b"(0,\x1b,*,*)"), desc=ESC_TWICE),
    case("conflict on the delete byte", "ctrsim", "stderr", conflict(b"(0,\\x7F,*,*)", b"(0,\\x7F,*,*)"),
         conflict(b"(0,\x7f,*,*)", b"(0,\x7f,*,*)"), desc=DEL_TWICE),
    # Standard output: the unread input of every trace line, and the symbols
    # of the verbose listing.
    case("trace of a string with a carriage return and a byte above 0x7F", "ctrsim", "stdout",
         trace("#", b"a\\xE9\\x0D") + trace("#", b"\\xE9\\x0D") + trace("#", b"\\x0D") + trace("#", b"")
         + b"----ACCEPT\n" + trace("#", b"a") + trace("#", b"") + b"----ACCEPT\n\n",
         trace("#", b"a\xe9\r") + trace("#", b"\xe9\r") + trace("#", b"\r") + trace("#", b"")
         + b"----ACCEPT\n" + trace("#", b"a") + trace("#", b"") + b"----ACCEPT\n\n",
         desc=READS_ALL, stdin=b"a\xe9\r\na\n", status=0),
    # A string of the bytes on the edges, escaped, and one of printable
    # bytes only, " and \\ among them, shown as it is.
    case("trace of strings of the bytes on the edges of printable ASCII", "ctrsim", "stdout",
         trace("#", b'\\x1F ~\\x7F\\x80\\xFF\\"\\\\') + b"----REJECT\n" + trace("#", b' ~"\\') + b"----REJECT\n\n",
         trace("#", b'\x1f ~\x7f\x80\xff"\\') + b"----REJECT\n" + trace("#", b' ~"\\') + b"----REJECT\n\n",
         stdin=b'\x1f ~\x7f\x80\xff"\\\n ~"\\\n', status=0),
    case("verbose listing of the delete byte", "ctrsim", "stdout",
         b"States (number, name):\n  0, #      (start state)\nTransitions:\n  0 (#):\n"
         b"    (#0,\\x7F,*,*) -> (#0,=,=)\n" + b"Enter a string (ctrl-D to exit): \n",
         b"States (number, name):\n  0, #      (start state)\nTransitions:\n  0 (#):\n"
         b"    (#0,\x7f,*,*) -> (#0,=,=)\n" + b"Enter a string (ctrl-D to exit): \n",
         desc=b"(#, \x7f, *, *) -> (#, =, =)\n", args=("-v", "m.ctr"), status=0),
    case("a long line escaped on a terminal", "ctrsim", "stdout",
         trace("#", b"\\x1B" * 30) + b"----REJECT\n\n", trace("#", b"\x1b" * 30) + b"----REJECT\n\n",
         stdin=b"\x1b" * 30 + b"\n", status=0),
    case("verbose listing of a control byte", "ctrsim", "stdout",
         b"States (number, name):\n  0, #      (start state)\nTransitions:\n  0 (#):\n"
         b"    (#0,\\x1B,*,*) -> (#0,=,=)\n    (#0,a,*,*) -> (#0,=,=)\n" + b"Enter a string (ctrl-D to exit): \n",
         b"States (number, name):\n  0, #      (start state)\nTransitions:\n  0 (#):\n"
         b"    (#0,\x1b,*,*) -> (#0,=,=)\n    (#0,a,*,*) -> (#0,=,=)\n" + b"Enter a string (ctrl-D to exit): \n",
         desc=b"(#, \x1b, *, *) -> (#, =, =)\n" + GOOD, args=("-v", "m.ctr"), status=0),
    # The companions load as ctrsim does, with the same messages.
    case("ctrsim-check: the parse error", "ctrsim-check", "stderr", parse_error(1, 7, b"\\x0D"),
         parse_error(1, 7, b"\r"), desc=CR_LINE, args=("m.ctr", "t.tests"), files={"t.tests": b""}, status=3),
    case("ctrsim-check: the reference's conflict", "ctrsim-check", "stderr",
         conflict(b"(0,\\x1B,*,*)", b"(0,\\x1B,*,*)"), conflict(b"(0,\x1b,*,*)", b"(0,\x1b,*,*)"),
         args=("--reference", "ref.ctr", "m.ctr"), files={"ref.ctr": ESC_TWICE}, status=3),
    case("ctrsim-check: traces", "ctrsim-check", "stdout",
         b'"\\x0D": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
         b"trace on the reference ref.ctr:\n" + trace("#", b"\\x0D") + trace("#", b"")[:-1] + b"  (line 2)\n"
         b"trace on m.ctr:\n" + trace("#", b"\\x0D"),
         b'"\\x0D": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left)\n'
         b"trace on the reference ref.ctr:\n" + trace("#", b"\r") + trace("#", b"")[:-1] + b"  (line 2)\n"
         b"trace on m.ctr:\n" + trace("#", b"\r"),
         args=("--reference", "ref.ctr", "m.ctr", "--trace", "--alphabet", "\r", "--max-length", "1"),
         files={"ref.ctr": READS_ALL}),
    case("ctrsim-dot: the parse error", "ctrsim-dot", "stderr", parse_error(1, 0, b"\\xE9"),
         parse_error(1, 0, b"\xe9"), desc=b"(\xe9\n", status=3),
    case("ctrsim-grade: the reference's parse error", "ctrsim-grade", "stderr",
         b"ctrsim-grade: the reference m.ctr does not load: " + parse_error(1, 7, b"\\x0D") + LINT_CR,
         b"ctrsim-grade: the reference m.ctr does not load: " + parse_error(1, 7, b"\r") + LINT_CR,
         desc=CR_LINE, args=("--reference", "m.ctr", "s.ctr"), files={"s.ctr": GOOD}, status=3, env={"NO_COLOR": "1"}),
    # A wrong command line names the argument: escaped, with \" and \\, when
    # it has a byte that is not printable.
    case("ctrsim-check: an unknown option", "ctrsim-check", "stderr",
         usage_error(b"ctrsim-check", b"--caf\\xC3\\xA9: unknown option"),
         usage_error(b"ctrsim-check", b"--caf\xc3\xa9: unknown option"), args=(os.fsdecode(b"--caf\xc3\xa9"),),
         status=2),
    case("ctrsim-grade: a format word", "ctrsim-grade", "stderr",
         usage_error(b"ctrsim-grade", b'--format \\"\\\\\\x1B[2J: one of csv, json, gradescope, prairielearn'),
         usage_error(b"ctrsim-grade", b'--format "\\\x1b[2J: one of csv, json, gradescope, prairielearn'),
         args=("--reference", "m.ctr", "--format", '"\\\x1b[2J', "m.ctr"), status=2),
    case("ctrsim-dot: a conflict", "ctrsim-dot", "stderr",
         usage_error(b"ctrsim-dot", b"--trace=a\\x0D: not with --format"),
         usage_error(b"ctrsim-dot", b"--trace=a\r: not with --format"), args=("--format=dot", "--trace=a\r", "m.ctr"),
         status=2),
    case("ctrsim-lint: an unknown option", "ctrsim-lint", "stderr",
         usage_error(b"ctrsim-lint", b"--\\x7F: unknown option"), usage_error(b"ctrsim-lint", b"--\x7f: unknown option"),
         args=("--\x7f", "m.ctr"), status=2),
    case("printable arguments as they are", "ctrsim-grade", "stderr",
         usage_error(b"ctrsim-grade", b'--format a"\\b: one of csv, json, gradescope, prairielearn'),
         usage_error(b"ctrsim-grade", b'--format a"\\b: one of csv, json, gradescope, prairielearn'),
         args=("--reference", "m.ctr", "--format", 'a"\\b', "m.ctr"), status=2),
    # ctrsim-lint shows every byte escaped either way.
    case("ctrsim-lint: the same bytes either way", "ctrsim-lint", "stdout",
         b"m.ctr:1:26: error: this line ends in a carriage return: the file has Windows line endings; save it with"
         b" LF endings or run dos2unix\n(#, a, *, *) -> (#, =, =)\\x0D\n                         ^~~~\n",
         b"m.ctr:1:26: error: this line ends in a carriage return: the file has Windows line endings; save it with"
         b" LF endings or run dos2unix\n(#, a, *, *) -> (#, =, =)\\x0D\n                         ^~~~\n",
         desc=CR_LINE, env={"NO_COLOR": "1"}, status=3),
]


# A run takes milliseconds; one that takes this long, or writes this much
# to the terminal, does not end, and is stopped so that its case fails.
TIME_LIMIT = 5
MOST_SHOWN = 1 << 20
# ctrsim-check --check-certificate: the certificate's bytes and the files'
# names in its messages, on standard error and on standard output.
PARENTHESES = b"(#, (, *, *) -> (#, +, =)\n(#, ), >, *) -> (#, -, =)\n"
PARENTHESES_CERTIFICATE = (b"certificate ctrsim 1\nalphabet ( )\nhalts reference\nhalts description\n"
                           b"location halted halted ( c1=0 c2=0 d1=0 d2=0\nlocation halted halted ) c1=0 c2=0 d1=0 d2=0\n"
                           b"location halted halted end c1=0 c2=0 d1=0 d2=0\nlocation # # ( c1>0 c2=0 d1>0 d2=0\n"
                           b"  c1 - d1 = 0\nlocation # # ( c1=0 c2=0 d1=0 d2=0\nlocation # # ) c1>0 c2=0 d1>0 d2=0\n"
                           b"  c1 - d1 = 0\nlocation # # ) c1=0 c2=0 d1=0 d2=0\nlocation # # end c1>0 c2=0 d1>0 d2=0\n"
                           b"location # # end c1=0 c2=0 d1=0 d2=0\n")
CHECK = ("--check-certificate", "cert.txt", "ref.ctr", "m.ctr")
HOLDS = (b" holds: m.ctr and the reference %s have the same outcome on every string over {(, )}: both halt on every"
         b" string and they accept the same strings; 24 obligations checked by Z3\n")
PROVER_CASES = [
    case("ctrsim-check: a certificate's line with an escape sequence", "ctrsim-check", "stderr",
         b"ctrsim-check: cert.txt: line 9: not a constraint: c1 - d1 = \\x1B[2J\n",
         b"ctrsim-check: cert.txt: line 9: not a constraint: c1 - d1 = \x1b[2J\n",
         desc=PARENTHESES, args=CHECK, status=2,
         files={"ref.ctr": PARENTHESES,
                "cert.txt": PARENTHESES_CERTIFICATE.replace(b"c1 - d1 = 0", b"c1 - d1 = \x1b[2J", 1)}),
    case("ctrsim-check: a certificate's state with a carriage return", "ctrsim-check", "stderr",
         b"ctrsim-check: cert.txt: line 5: not a location: the reference has no state #\\x0D\n",
         b"ctrsim-check: cert.txt: line 5: not a location: the reference has no state #\r\n",
         desc=PARENTHESES, args=CHECK, status=2,
         files={"ref.ctr": PARENTHESES,
                "cert.txt": PARENTHESES_CERTIFICATE.replace(b"location halted", b"location #\r", 1)}),
    case("ctrsim-check: a certificate's name with an escape byte, cannot be read", "ctrsim-check", "stderr",
         b"ctrsim-check: cannot read c\\x1Bt.txt: No such file or directory\n",
         b"ctrsim-check: cannot read c\x1bt.txt: No such file or directory\n",
         desc=PARENTHESES, args=("--check-certificate", "c\x1bt.txt", "ref.ctr", "m.ctr"), status=2,
         files={"ref.ctr": PARENTHESES}),
    case("ctrsim-check: the names of a certificate that holds", "ctrsim-check", "stdout",
         b"certificate c\\x1Bt.txt" + HOLDS % b"r\\x1B.ctr", b"certificate c\x1bt.txt" + HOLDS % b"r\x1b.ctr",
         desc=PARENTHESES, args=("--check-certificate", "c\x1bt.txt", "r\x1b.ctr", "m.ctr"), status=0,
         files={"r\x1b.ctr": PARENTHESES, "c\x1bt.txt": PARENTHESES_CERTIFICATE}),
    case("ctrsim-check: the name of a certificate that fails", "ctrsim-check", "stdout",
         b"certificate c\\x1Bt.txt fails: reading ( leads from # # ( c1>0 c2=0 d1>0 d2=0 to"
         b" # # ) c1>0 c2=0 d1>0 d2=0 outside its constraints\n",
         b"certificate c\x1bt.txt fails: reading ( leads from # # ( c1>0 c2=0 d1>0 d2=0 to"
         b" # # ) c1>0 c2=0 d1>0 d2=0 outside its constraints\n",
         desc=PARENTHESES, args=("--check-certificate", "c\x1bt.txt", "ref.ctr", "m.ctr"), status=1,
         files={"ref.ctr": PARENTHESES,
                "c\x1bt.txt": PARENTHESES_CERTIFICATE.replace(b"c1 - d1 = 0", b"c1 - d1 = 1", 1)}),
    case("ctrsim-check: the names in a proof's verdict", "ctrsim-check", "stdout",
         b"no difference on 7 strings up to length 2\nPROVEN: m.ctr and the reference r\\x1B.ctr have the same outcome"
         b" on every string over {(, )}: both halt on every string and they accept the same strings; certificate of 9"
         b" locations, 24 obligations checked by Z3\n",
         b"no difference on 7 strings up to length 2\nPROVEN: m.ctr and the reference r\x1b.ctr have the same outcome"
         b" on every string over {(, )}: both halt on every string and they accept the same strings; certificate of 9"
         b" locations, 24 obligations checked by Z3\n",
         desc=PARENTHESES, args=("--reference", "r\x1b.ctr", "m.ctr", "--prove", "--max-length", "2"), status=0,
         files={"r\x1b.ctr": PARENTHESES}),
    case("ctrsim-check: --certificate naming an input", "ctrsim-check", "stderr",
         b"ctrsim-check: cannot write the certificate to r\\x1B.ctr: it is the reference r\\x1B.ctr\n",
         b"ctrsim-check: cannot write the certificate to r\x1b.ctr: it is the reference r\x1b.ctr\n",
         desc=PARENTHESES, args=("--reference", "r\x1b.ctr", "m.ctr", "--certificate", "r\x1b.ctr"), status=2,
         files={"r\x1b.ctr": PARENTHESES}),
]


def read_terminal(master):
    """Everything written to the terminal, up to its closing."""
    return read_terminal_until(master, None)[0]


def read_terminal_until(master, deadline):
    """Everything written to the terminal, up to its closing, the deadline
    (if any) or MOST_SHOWN bytes; with whether it was closed."""
    got = b""
    while len(got) < MOST_SHOWN:
        left = None if deadline is None else deadline - time.monotonic()
        if left is not None and (left <= 0 or not select.select([master], [], [], left)[0]):
            return got, False
        try:
            chunk = os.read(master, 4096)
        except OSError:  # the terminal is closed once everything is read
            break
        if not chunk:
            break
        got += chunk
    return got, len(got) < MOST_SHOWN


def run(argv, work, stdin, env, on_terminal):
    """Runs with stream `on_terminal` (or none) on a pseudo-terminal; returns
    (stdout, stderr, status), the status None when the run was stopped."""
    with open(os.path.join(work, "stdin"), "wb") as f:
        f.write(stdin)
    master, slave = pty.openpty()
    tty.setraw(slave)  # no newline translation
    try:
        with open(os.path.join(work, "stdin"), "rb") as given:
            streams = {s: (slave if s == on_terminal else subprocess.PIPE) for s in ("stdout", "stderr")}
            process = subprocess.Popen(argv, cwd=work, env=env, stdin=given, **streams)
            os.close(slave)
            slave = -1
            deadline = time.monotonic() + TIME_LIMIT
            shown, closed = read_terminal_until(master, deadline) if on_terminal else (b"", True)
            try:
                out, err = process.communicate(timeout=max(0.0, deadline - time.monotonic()) if closed else 0)
                status = process.returncode
            except subprocess.TimeoutExpired:
                process.kill()
                out, err = process.communicate()
                status = None
    finally:
        os.close(master)
        if slave >= 0:
            os.close(slave)
    return (shown if on_terminal == "stdout" else out), (shown if on_terminal == "stderr" else err), status


def main():
    programs = os.path.abspath(sys.argv[1])
    cases = CASES + (PROVER_CASES if "--prove" in sys.argv[2:] else [])
    failed = 0
    for c in cases:
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "m.ctr"), "wb") as f:
                f.write(c["desc"])
            for name, data in c["files"].items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            env = dict(os.environ, **c["env"])
            argv = [os.path.join(programs, c["program"])] + [os.fsencode(a) for a in c["args"]]
            other = "stderr" if c["stream"] == "stdout" else "stdout"
            for side, on_terminal, want in (("terminal", c["stream"], c["terminal"]), ("pipe", None, c["pipe"])):
                out, err, status = run(argv, work, c["stdin"], env, on_terminal)
                got = {"stdout": out, "stderr": err}
                problems = []
                if got[c["stream"]] != want:
                    problems.append("%s differs\n  expected: %r\n  actual:   %r" % (c["stream"], want, got[c["stream"]]))
                if got[other]:
                    problems.append("%s not empty: %r" % (other, got[other]))
                if status is None:
                    problems.append("stopped after %d s or %d bytes on the terminal" % (TIME_LIMIT, MOST_SHOWN))
                elif status != c["status"]:
                    problems.append("status %d, expected %d" % (status, c["status"]))
                if problems:
                    failed += 1
                    print("FAIL %s (%s)" % (c["name"], side))
                    for p in problems:
                        print("  " + p)
    print("%d cases on a terminal and through a pipe, %d failed" % (len(cases), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
