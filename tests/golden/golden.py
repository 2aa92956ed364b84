"""Golden end-to-end cases: arguments, files, standard input, and the exact
standard output, standard error and exit status expected of a run.

Run as: golden.py PROGRAM CASEFILE.py [CASEFILE.py ...]
Each case file defines CASES, a list made with case(). The description is
written to the file "m.ctr" in a fresh directory, which is also the working
directory of the run; "{desc}" in the arguments stands for that file.
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

HEADER = b"           state          unread input   c1   c2\n" + b"-" * 48 + b"\n"
PROMPT = b"Enter a string (ctrl-D to exit): "
NO_START = b"Error: no transitions from start state\n"
WRONG_ARGS = b"Wrong number of command line arguments\n"
CAUTION_ZERO = b"Caution: counter decrement when zero\n"
CAUTION_MAYBE = b"Caution: possible counter decrement when zero\n"


def trace(state, unread, c1=0, c2=0):
    """One trace line: name right-aligned in 16 columns, input in 20."""
    if isinstance(state, str):
        state = state.encode()
    if isinstance(unread, str):
        unread = unread.encode()
    return state.rjust(16) + b", " + unread.rjust(20) + b", " + b"%3d, %3d\n" % (c1, c2)


def parse_error(line, state, text):
    return b'Parse error: line %d, %d, "%s"\n' % (line, state, text)


def conflict(a, b):
    return b"Conflicting conditions (semantic error): " + a + b" versus " + b + b"\n"


def usage_error(program, line):
    """A wrong command line on standard error: `line` names the argument and
    what is allowed, then a pointer to --help."""
    return program + b": " + line + b"\nTry '" + program + b" --help' for more information.\n"


def case(name, desc=b"", args=("{desc}",), stdin=b"", stdout=b"", stderr=b"", status=0, files=None, dirs=()):
    return dict(name=name, desc=desc, args=list(args), stdin=stdin, stdout=stdout, stderr=stderr,
                status=status, files=files or {}, dirs=list(dirs))


def run_case(program, c):
    with tempfile.TemporaryDirectory() as work:
        desc_path = os.path.join(work, "m.ctr")
        with open(desc_path, "wb") as f:
            f.write(c["desc"])
        for name, data in c["files"].items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        for name in c["dirs"]:
            os.mkdir(os.path.join(work, name))
        args = [a.replace("{desc}", "m.ctr") for a in c["args"]]
        try:
            done = subprocess.run([program] + args, input=c["stdin"], capture_output=True, cwd=work, timeout=60)
        except subprocess.TimeoutExpired:
            return ["timed out"]
    problems = []
    for stream in ("stdout", "stderr"):
        got, want = getattr(done, stream), c[stream]
        if got != want:
            problems.append("%s differs\n  expected: %r\n  actual:   %r" % (stream, want[:2000], got[:2000]))
    if done.returncode != c["status"]:
        problems.append("status %d, expected %d" % (done.returncode, c["status"]))
    return problems


def load_cases(path):
    module_spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(module_spec)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    module_spec.loader.exec_module(module)
    return module.CASES


def main():
    program = os.path.abspath(sys.argv[1])
    passed = failed = 0
    for path in sys.argv[2:]:
        cases = load_cases(path)
        names = [c["name"] for c in cases]
        assert len(names) == len(set(names)), "duplicate case names in " + path
        for c in cases:
            problems = run_case(program, c)
            if problems:
                failed += 1
                print("FAIL %s: %s" % (os.path.basename(path), c["name"]))
                for p in problems:
                    print("  " + p)
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
