"""The companion programs on the example machines.

Run as: companions.py BIN_DIR EXAMPLES_DIR
- ctrsim-check agrees with ctrsim: a list of each example's strings graded
  with ctrsim's own verdicts passes whole, and the same list with every
  verdict turned round fails on every line.
- ctrsim-dot's drawing of every example, and of a machine that reads every
  possible symbol byte, renders with Graphviz's dot (skipped where dot is
  missing, except under CI).
"""
import itertools
import os
import shutil
import subprocess
import sys
import tempfile


def ctrsim_verdicts(bin_dir, machine, strings):
    done = subprocess.run([os.path.join(bin_dir, "ctrsim"), machine], input=b"".join(s + b"\n" for s in strings),
                          capture_output=True, check=True, timeout=300)
    return [line == b"----ACCEPT" for line in done.stdout.split(b"\n") if line.startswith(b"----")]


def check_agreement(bin_dir, machine, strings, work):
    verdicts = ctrsim_verdicts(bin_dir, machine, strings)
    assert len(verdicts) == len(strings)
    graded = os.path.join(work, "graded.tests")
    turned = os.path.join(work, "turned.tests")
    with open(graded, "wb") as g, open(turned, "wb") as t:
        for s, accept in zip(strings, verdicts):
            g.write((b"accept " if accept else b"reject ") + s + b"\n")
            t.write((b"reject " if accept else b"accept ") + s + b"\n")
    check = os.path.join(bin_dir, "ctrsim-check")
    done = subprocess.run([check, machine, graded], capture_output=True, timeout=300)
    if (done.returncode, done.stdout) != (0, b"%d passed, 0 failed\n" % len(strings)):
        return "graded list: status %d, %r" % (done.returncode, done.stdout[-300:])
    done = subprocess.run([check, machine, turned], capture_output=True, timeout=300)
    lines = done.stdout.split(b"\n")
    failing = [int(line.split(b":")[1]) for line in lines if line.startswith(turned.encode() + b":")]
    if done.returncode != 1 or failing != list(range(1, len(strings) + 1)) \
            or lines[-2] != b"0 passed, %d failed" % len(strings):
        return "turned list: status %d, %d failing lines" % (done.returncode, len(failing))
    return None


def check_render(bin_dir, machine):
    if shutil.which("dot") is None:
        # CI installs graphviz; a developer's machine may lack it.
        return "dot not found" if os.environ.get("CI") else "skip"
    drawing = subprocess.run([os.path.join(bin_dir, "ctrsim-dot"), machine], capture_output=True, timeout=60)
    if drawing.returncode != 0:
        return "ctrsim-dot: status %d %r" % (drawing.returncode, drawing.stderr)
    svg = subprocess.run(["dot", "-Tsvg"], input=drawing.stdout, capture_output=True, timeout=120)
    if svg.returncode != 0 or not svg.stdout.rstrip().endswith(b"</svg>") or svg.stderr:
        return "dot: status %d %r" % (svg.returncode, svg.stderr[:300])
    return None


def main():
    bin_dir, examples = sys.argv[1], sys.argv[2]
    passed = failed = 0

    def report(name, problem):
        nonlocal passed, failed
        if problem == "skip":
            print("skipped %s: dot not found (Debian package graphviz)" % name)
        elif problem:
            failed += 1
            print("FAIL %s: %s" % (name, problem))
        else:
            passed += 1

    with tempfile.TemporaryDirectory() as work:
        for name in sorted(f for f in os.listdir(examples) if f.endswith(".ctr")):
            machine = os.path.join(examples, name)
            with open(machine[:-4] + ".txt", "rb") as f:
                strings = f.read().split(b"\n")[:-1]
            alphabet = sorted(set(b"".join(strings)))
            for n in range(7):
                strings += [bytes(p) for p in itertools.product(alphabet, repeat=n)]
            report("check agrees on " + name, check_agreement(bin_dir, machine, strings, work))
            report("render " + name, check_render(bin_dir, machine))
        # Every symbol byte, a long name, names that differ in case.
        odd = os.path.join(work, "odd.ctr")
        with open(odd, "wb") as f:
            for b in range(1, 256):
                if b not in b" \t\n,":
                    f.write(b"(#, %s, *, *) -> (#Long_name_%s_x, =, =)\n" % (bytes([b]), b"n" * 100))
            f.write(b"(#q, , *, *) -> (#Q, =, =)\n")
        report("render every symbol byte", check_render(bin_dir, odd))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
