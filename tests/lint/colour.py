"""ctrsim-lint colours its output on a terminal only, and never with NO_COLOR.

Run as: colour.py CTRSIM_LINT
"""
import os
import pty
import subprocess
import sys
import tempfile
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
from terminal import read_terminal  # noqa: E402

PLAIN = (b"m.ctr:1:5: error: a symbol is one character; found 'ab'\n"
         b"(#, ab, *, *) -> (#, =, =)\n"
         b"    ^~\n")
COLOURED = (b"\033[1mm.ctr:1:5:\033[m \033[1;31merror:\033[m a symbol is one character; found 'ab'\n"
            b"(#, ab, *, *) -> (#, =, =)\n"
            b"    \033[32m^~\033[m\n")


def run(lint, work, env, stdout_on_terminal):
    master, slave = pty.openpty()
    tty.setraw(slave)  # no newline translation
    try:
        out = slave if stdout_on_terminal else subprocess.PIPE
        done = subprocess.run([lint, "m.ctr"], cwd=work, env=env, stdout=out, stderr=slave, timeout=30)
        if not stdout_on_terminal:
            return done.stdout
        os.close(slave)
        slave = -1
        return read_terminal(master)
    finally:
        os.close(master)
        if slave >= 0:
            os.close(slave)


def main():
    lint = os.path.abspath(sys.argv[1])
    base = {k: v for k, v in os.environ.items() if k != "NO_COLOR"}
    checks = [
        ("terminal", base, True, COLOURED),
        ("terminal, NO_COLOR=1", dict(base, NO_COLOR="1"), True, PLAIN),
        ("terminal, NO_COLOR empty", dict(base, NO_COLOR=""), True, COLOURED),
        ("pipe, standard error on a terminal", base, False, PLAIN),
    ]
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "m.ctr"), "wb") as f:
            f.write(b"(#, ab, *, *) -> (#, =, =)\n")
        for name, env, on_terminal, want in checks:
            got = run(lint, work, env, on_terminal)
            if got != want:
                failed += 1
                print("FAIL %s:\n  expected %r\n  actual   %r" % (name, want, got))
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
