"""Installs the build into a fresh prefix and runs the programs from there.

Run as: check_install.py BUILD_DIR EXAMPLES_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main():
    build, examples = sys.argv[1], sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, capture_output=True)
        bindir = os.path.join(prefix, "bin")
        machine = os.path.join(examples, "anbn.ctr")
        run = subprocess.run([os.path.join(bindir, "ctrsim"), machine], input=b"ab\n", capture_output=True)
        if run.returncode != 0 or not run.stdout.endswith(b"----ACCEPT\n\n"):
            problems.append("ctrsim: %r" % (run,))
        with tempfile.NamedTemporaryFile("wb", suffix=".tests") as tests:
            tests.write(b"accept ab\nreject a\n")
            tests.flush()
            run = subprocess.run([os.path.join(bindir, "ctrsim-check"), machine, tests.name], capture_output=True)
            if run.returncode != 0 or run.stdout != b"2 passed, 0 failed\n":
                problems.append("ctrsim-check: %r" % (run,))
        run = subprocess.run([os.path.join(bindir, "ctrsim-dot"), machine], capture_output=True)
        if run.returncode != 0 or not run.stdout.startswith(b"digraph"):
            problems.append("ctrsim-dot: %r" % (run,))
        run = subprocess.run([os.path.join(bindir, "ctrsim-lint"), machine], capture_output=True)
        if run.returncode != 0 or run.stdout or run.stderr:
            problems.append("ctrsim-lint: %r" % (run,))
        run = subprocess.run([os.path.join(bindir, "ctrsim-grade"), "--reference", machine, machine],
                             capture_output=True)
        if run.returncode != 0 or not run.stdout.endswith(b",loaded,11,11,11,0,0,,0,0,0,\r\n"):
            problems.append("ctrsim-grade: %r" % (run,))
        mandir = os.path.join(prefix, "share", "man", "man1")
        for page in ("ctrsim.1", "ctrsim-check.1", "ctrsim-dot.1", "ctrsim-lint.1", "ctrsim-grade.1"):
            path = os.path.join(mandir, page)
            if not os.path.isfile(path):
                problems.append("missing " + path)
            elif shutil.which("groff"):
                out = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", path], capture_output=True)
                if out.returncode != 0 or out.stderr:
                    problems.append("%s: %r" % (page, out.stderr))
    for p in problems:
        print("FAIL " + p)
    print("%d passed, %d failed" % (0 if problems else 1, 1 if problems else 0))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
