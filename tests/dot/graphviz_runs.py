"""ctrsim-dot --format tikz running Graphviz's dot itself.

Run as: graphviz_runs.py CTRSIM_DOT EXAMPLES_DIR
- With dot on PATH, the picture equals the one made from the layout that
  `ctrsim-dot DESCRIPTION | dot -Tplain` gives, for every example and for a
  machine whose drawing and layout are far larger than a pipe's buffer.
  (Skipped where dot is missing, except under CI.)
- Without dot, or with a dot that fails, is killed, or stops reading at
  once: the message and status 2, never a death by SIGPIPE.
"""
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED_MISSING = (b"ctrsim-dot: cannot run Graphviz's dot: No such file or directory "
                    b"(install Graphviz, or give the layout with --layout)\n")


def run(program, args, env=None, preexec_fn=None):
    return subprocess.run([program] + args, capture_output=True, timeout=120, env=env, preexec_fn=preexec_fn)


def same_as_layout(program, machine, work):
    drawing = run(program, [machine])
    plain = subprocess.run(["dot", "-Tplain"], input=drawing.stdout, capture_output=True, timeout=120, check=True)
    layout = os.path.join(work, "layout.plain")
    with open(layout, "wb") as f:
        f.write(plain.stdout)
    given = run(program, ["--format", "tikz", "--layout", layout, machine])
    # Also started without a standard input: the pipe to dot then takes
    # its number.
    for started in (None, lambda: os.close(0)):
        direct = run(program, ["--format", "tikz", machine], preexec_fn=started)
        if direct.returncode != 0 or direct.stderr:
            return "status %d, %r" % (direct.returncode, direct.stderr[:300])
        if direct.stdout != given.stdout or not direct.stdout.endswith(b"\\end{tikzpicture}\n"):
            return "the picture differs from the one by --layout"
    return None


def fake_dot(work, script):
    folder = tempfile.mkdtemp(dir=work)
    path = os.path.join(folder, "dot")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + script + "\n")
    os.chmod(path, 0o755)
    return dict(os.environ, PATH=folder)


def main():
    program, examples = os.path.abspath(sys.argv[1]), sys.argv[2]
    problems = []
    with tempfile.TemporaryDirectory() as work:
        big = os.path.join(work, "big.ctr")
        with open(big, "w") as f:
            for i in range(3000):
                f.write("(#%s, a, *, *) -> (#s%d, +, =)\n" % ("" if i == 0 else "s%d" % i, i + 1))
        machines = [os.path.join(examples, n) for n in sorted(os.listdir(examples)) if n.endswith(".ctr")]
        if shutil.which("dot"):
            for machine in machines + [big]:
                problem = same_as_layout(program, machine, work)
                if problem:
                    problems.append("%s: %s" % (os.path.basename(machine), problem))
        elif os.environ.get("CI"):
            problems.append("dot not found")
        else:
            print("skipped the runs of dot: not found (Debian package graphviz)")

        anbn = os.path.join(examples, "anbn.ctr")
        empty = os.path.join(work, "empty")
        os.mkdir(empty)
        for name, env, machine, stderr in [
            ("no dot on PATH", dict(os.environ, PATH=empty), anbn, EXPECTED_MISSING),
            ("dot fails", fake_dot(work, "/bin/cat >/dev/null; echo 'Error: syntax' >&2; exit 3"), anbn,
             b"Error: syntax\nctrsim-dot: Graphviz's dot failed with status 3\n"),
            ("dot is killed", fake_dot(work, "kill -9 $$"), big, b"ctrsim-dot: Graphviz's dot ended by signal 9\n"),
            ("dot reads nothing", fake_dot(work, "exec 0<&-; echo stop"), big,
             b"ctrsim-dot: Graphviz's layout: no node start\n"),
        ]:
            done = run(program, ["--format", "tikz", machine], env)
            if (done.returncode, done.stdout, done.stderr) != (2, b"", stderr):
                problems.append("%s: status %d, %r, %r" % (name, done.returncode, done.stdout[:200], done.stderr))
    for problem in problems:
        print("FAIL " + problem)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
