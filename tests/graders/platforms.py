"""The platform folders under graders/ run as the platforms run them, in a
temporary root given by AUTOGRADER_ROOT, with ctrsim-grade from the build on
the PATH; every results.json is checked against the schema of its platform.

Run as: platforms.py BIN_DIR REPOSITORY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))
ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# a^n b^n for n up to 2 only: it fails on aaabbb (and the hidden test)
SHORT = (b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
         b"(#1, b, >, =) -> (#b, -, =)\n(#2, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n")
REFUSED = b"(#, a, *, =) -> (#, +, =)\n(#, bb, >, =) -> (#b, -, =)\n"
TESTS = b"accept aabb\nreject aab\n"
HIDDEN = b"accept " + b"a" * 13 + b"b" * 13 + b"\n"  # not a part of any other test
HIDDEN_TEXT = HIDDEN[7:-1].decode()
MAX_LENGTH = 6
MAXIMUM = MAX_LENGTH + 1 + 2 + 1

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def schema(name):
    with open(os.path.join(HERE, name)) as f:
        return json.load(f)


def run(script, root, path, submission, folder, results_schema, what):
    """Puts the submission's files in root/folder, runs the script and
    returns its results, checked against the schema."""
    os.makedirs(os.path.join(root, folder))
    for file, data in submission.items():
        with open(os.path.join(root, folder, file), "wb") as f:
            f.write(data)
    env = dict(os.environ, AUTOGRADER_ROOT=root, PATH=path)
    done = subprocess.run([script], env=env, capture_output=True, timeout=60)
    results = os.path.join(root, "results", "results.json")
    if done.returncode != 0 or not os.path.isfile(results):
        problems.append("%s: status %d, no results: %r" % (script, done.returncode, done.stderr[-500:]))
        return None
    with open(results, "rb") as f:
        data = f.read()
    expect(len(data) < 1 << 20, "%s: results of %d bytes" % (script, len(data)))
    results = json.loads(data)
    try:
        jsonschema.validate(results, results_schema)
    except jsonschema.ValidationError as e:
        problems.append("%s: %s" % (what, e.message))
    return results


def check_gradescope(bin_dir, repository, work):
    archive = os.path.join(work, "autograder.zip")
    for name, data in (("ref.ctr", ANBN), ("tests.txt", TESTS), ("hidden.txt", HIDDEN)):
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    subprocess.run([os.path.join(repository, "graders", "gradescope", "make_zip"), os.path.join(work, "ref.ctr"),
                    "--tests", os.path.join(work, "tests.txt"), "--hidden-tests", os.path.join(work, "hidden.txt"),
                    "--option=--max-length=%d" % MAX_LENGTH, "-o", archive], check=True, capture_output=True)
    results_schema = schema("gradescope_results.schema.json")
    path = bin_dir + os.pathsep + os.environ["PATH"]

    def grade(name, submission, reference=None):
        root = os.path.join(work, "gradescope-" + name)
        with zipfile.ZipFile(archive) as z:
            z.extractall(os.path.join(root, "source"))
        for member in ("run_autograder", "setup.sh"):
            os.chmod(os.path.join(root, "source", member), 0o755)
        if reference is not None:
            with open(os.path.join(root, "source", "reference.ctr"), "wb") as f:
                f.write(reference)
        return run(os.path.join(root, "source", "run_autograder"), root, path, submission, "submission",
                   results_schema, "gradescope " + name) or {}

    right = grade("right", {"machine.ctr": ANBN})
    expect(right.get("score") == MAXIMUM, "gradescope right: score %r" % right.get("score"))
    tests = right.get("tests", [])
    expect(len(tests) == MAXIMUM and all(t["status"] == "passed" for t in tests), "gradescope right: tests")
    expect([t["visibility"] for t in tests].count("after_due_date") == 1 and
           tests[-1]["visibility"] == "after_due_date", "gradescope right: the hidden test's visibility")

    short = grade("short", {"notes.txt": b"not a machine\n", "short.ctr": SHORT})
    expect(short.get("score") == MAXIMUM - 2, "gradescope short: score %r" % short.get("score"))
    output = short.get("output", "")
    expect('The shortest counterexample, "aaabbb"' in output and "They part at step" in output,
           "gradescope short: output %r" % output[:300])
    expect(HIDDEN_TEXT not in output and "1 hidden test did not pass" in output,
           "gradescope short: the hidden test's string shows before the deadline")
    failed = [t["name"] for t in short.get("tests", []) if t["status"] == "failed"]
    expect(failed == ["strings of length 6", 'hidden_tests.txt:1: "%s"' % HIDDEN_TEXT], "gradescope short: %r" % failed)

    refused = grade("refused", {"machine.ctr": REFUSED})
    expect(refused.get("score") == 0 and "machine.ctr:2:5: error: a symbol is one character" in
           refused.get("output", "") and 'ctrsim says: Parse error: line 2, 2, "b"' in refused.get("output", ""),
           "gradescope refused: %r" % refused)

    for name, files in (("none", {}), ("two", {"a.ctr": ANBN, "b.ctr": ANBN})):
        results = grade(name, files)
        expect(results.get("score") == 0 and ".ctr files" in results.get("output", ""),
               "gradescope %s: %r" % (name, results))
    broken = grade("broken-reference", {"machine.ctr": ANBN}, reference=REFUSED)
    expect(broken.get("score") == 0 and "could not grade" in broken.get("output", ""),
           "gradescope broken reference: %r" % broken)


def check_prairielearn(bin_dir, repository, work):
    folder = os.path.join(repository, "graders", "prairielearn")
    with open(os.path.join(folder, "question", "info.json")) as f:
        options = json.load(f)["externalGradingOptions"]
    entry = options["entrypoint"]
    expect(entry.startswith("/grade/serverFilesCourse/") and options["image"] and
           any(entry[len("/grade/serverFilesCourse/"):].startswith(p) for p in options["serverFilesCourse"]),
           "prairielearn info.json: %r" % options)
    results_schema = schema("prairielearn_results.schema.json")
    path = bin_dir + os.pathsep + os.environ["PATH"]

    def grade(name, submission):
        root = os.path.join(work, "prairielearn-" + name)
        shutil.copytree(os.path.join(folder, "question", "tests"), os.path.join(root, "tests"))
        with open(os.path.join(root, "tests", "hidden_tests.txt"), "wb") as f:
            f.write(HIDDEN)
        shutil.copytree(os.path.join(folder, "serverFilesCourse"), os.path.join(root, "serverFilesCourse"))
        return run(os.path.join(root, entry[len("/grade/"):]), root, path, submission, "student", results_schema,
                   "prairielearn " + name) or {}

    right = grade("right", {"machine.ctr": ANBN})
    expect(right.get("gradable") is True and right.get("score") == 1, "prairielearn right: %r" % right)
    expect(all(t["points"] == t["max_points"] == 1 for t in right.get("tests", [])), "prairielearn right: tests")
    short = grade("short", {"machine.ctr": SHORT})
    names = [t["name"] for t in short.get("tests", []) if t["points"] == 0]
    expect(short.get("gradable") is True and 0 < short.get("score", 0) < 1 and "hidden test 1" in names and
           HIDDEN_TEXT not in json.dumps(short), "prairielearn short: %r" % names)
    refused = grade("refused", {"machine.ctr": REFUSED})
    errors = refused.get("format_errors", [])
    expect(refused.get("gradable") is False and any("machine.ctr:2:5: error:" in e for e in errors),
           "prairielearn refused: %r" % refused)
    none = grade("none", {})
    expect(none.get("gradable") is False, "prairielearn none: %r" % none)


def main():
    bin_dir, repository = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        check_gradescope(bin_dir, repository, work)
        check_prairielearn(bin_dir, repository, work)
    for p in problems:
        print("FAIL " + p)
    print("%s" % ("%d problems" % len(problems) if problems else "all platform checks passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
