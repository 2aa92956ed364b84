"""--help, --version and usage errors of the companion programs, each held
to the same rules: --help on standard output with status 0, starting with
the usage, one line for every option of the usage with its argument, the
exit statuses and the manual page; every option also in the manual page;
--version one line; a usage error two lines on standard error, the one that
names the problem and a pointer to --help, with status 2.

Run as: help.py BIN_DIR MAN_DIR PROGRAM...
"""
import os
import re
import subprocess
import sys


def run(program, *args):
    return subprocess.run([program] + list(args), capture_output=True, timeout=60)


def problems_of(bin_dir, man_dir, name):
    program = os.path.join(bin_dir, name)
    problems = []
    helped = run(program, "--help")
    text = helped.stdout.decode()
    usage = text.split("\n\n", 1)[0] + "\n"
    if helped.returncode != 0 or helped.stderr or not usage.startswith("Usage: " + name + " "):
        problems.append("--help: status %d, %r" % (helped.returncode, text[:200]))
    # Every option of the usage, with the argument it takes there, on a line
    # of its own in the help and in the manual page.
    with open(os.path.join(man_dir, name + ".1")) as f:
        page = f.read().replace("\\-", "-")
    for option, argument in set(re.findall(r"(--[a-z-]+)(?:[ =]([A-Z]+|text\|json\|junit|csv\|[a-z|]+))?", usage)):
        lines = [line for line in text.split("\n") if line.lstrip().startswith(option + " ")]
        if len(lines) != 1:
            problems.append("%s: %d lines of --help" % (option, len(lines)))
        elif argument and argument.isupper() and argument not in lines[0]:
            problems.append("%s: no %s in %r" % (option, argument, lines[0]))
        if option not in page:
            problems.append("%s: not in %s.1" % (option, name))
    for needed in ("Exit status:\n", "\n  0  ", "\n  2  ", "\n  3  ", "man " + name):
        if needed not in text:
            problems.append("--help says nothing of %r" % needed)
    version = run(program, "--version")
    if version.returncode != 0 or version.stderr or \
            not re.fullmatch(re.escape(name) + r" \(ctrsim\) \d+\.\d+\.\d+\n", version.stdout.decode()):
        problems.append("--version: status %d, %r" % (version.returncode, version.stdout))
    try_help = "Try '%s --help' for more information.\n" % name
    for wrong, problem in (([], None), (["--no-such-option", "x.ctr"], "--no-such-option: unknown option")):
        done = run(program, *wrong)
        lines = done.stderr.decode().splitlines(keepends=True)
        if done.returncode != 2 or done.stdout or len(lines) != 2 or lines[1] != try_help or \
                not lines[0].startswith(name + ": ") or (problem and lines[0] != name + ": " + problem + "\n"):
            problems.append("%r: status %d, %r" % (wrong, done.returncode, done.stderr[:200]))
    return problems


def main():
    bin_dir, man_dir, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = 0
    for name in names:
        problems = problems_of(bin_dir, man_dir, name)
        if problems:
            failed += 1
            print("FAIL %s:\n  %s" % (name, "\n  ".join(problems)))
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
