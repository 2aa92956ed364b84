"""The platform folders under graders/ run as the platforms run them, in a
temporary root given by AUTOGRADER_ROOT, with ctrsim-grade from the build on
the PATH; every results.json is checked against the schema of its platform.
The same submissions and grader faults go through both platforms; make_zip's
checks and examples are tried, and the Gradescope folder's setup.sh builds a
ctrsim-grade that proves.

Run as: platforms.py BIN_DIR REPOSITORY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import zipfile

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))
ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
# a^n b^n for n up to 2 only: it fails on aaabbb (and the hidden test)
SHORT = (b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
         b"(#1, b, >, =) -> (#b, -, =)\n(#2, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n")
REFUSED = b"(#, a, *, =) -> (#, +, =)\n(#, bb, >, =) -> (#b, -, =)\n"
# Never halts, and no step shows a loop: it doubles c1 through c2 forever.
ENDLESS = (b"(#, , =, =) -> (#up, +, =)\n(#up, , >, *) -> (#up, -, +)\n(#up, , =, *) -> (#down, =, +)\n"
           b"(#down, , *, >) -> (#down, +, -)\n(#down, , *, =) -> (#up, =, =)\n")
BINARY = b"\x7fELF\x02\x01\x01\x00\x00\x00\xff\xfe\"\\\n\x01"
# What the Finder's zip puts beside each file: an AppleDouble header.
APPLE_DOUBLE = b"\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        \x00\x02"
WEIRD = b'-we"ird\\name\x01\xff.Ctr'
TESTS = b"accept aabb\nreject aab\n"
HIDDEN = b"accept " + b"a" * 13 + b"b" * 13 + b"\n"  # not a part of any other test
HIDDEN_TEXT = HIDDEN[7:-1].decode()
MAX_LENGTH = 6
MAXIMUM = MAX_LENGTH + 1 + 2 + 1
TIMEOUT = 60

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def schema(name):
    with open(os.path.join(HERE, name)) as f:
        return json.load(f)


def write_files(folder, files):
    for name, data in files.items():
        path = os.path.join(os.fsencode(folder), os.fsencode(name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def executable(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def tools(work):
    """A folder for a PATH with the interpreters the scripts need and no
    ctrsim-grade."""
    folder = os.path.join(work, "tools")
    os.makedirs(folder)
    for tool, path in (("bash", shutil.which("bash")), ("python3", sys.executable), ("git", shutil.which("git"))):
        os.symlink(path, os.path.join(folder, tool))
    return folder


# Stand-ins for ctrsim-grade that fail as a program may: stopped half-way
# through the document, a cut document with status 0, a whole one with a
# status that promises nothing.
FAKES = {
    "killed": '#!/bin/sh\nprintf \'{"score": 7, "output": "cut\'\nkill -9 $$\n',
    "cut": '#!/bin/sh\nprintf \'{"score": 7, "tests": [\'\nexit 0\n',
    "status-5": '#!/bin/sh\nprintf \'{"score": 7, "tests": []}\\n\'\nexit 5\n',
}


def fake_folders(work):
    folders = {}
    for name, text in FAKES.items():
        folders[name] = os.path.join(work, "fake-" + name)
        os.makedirs(folders[name])
        executable(os.path.join(folders[name], "ctrsim-grade"), text)
    return folders


class Score:
    """Graded: points of maximum, one test an item, the texts in the
    feedback."""

    def __init__(self, points, texts=(), maximum=MAXIMUM):
        self.points, self.texts, self.maximum = points, texts, maximum


class Ungradable:
    """The submission is at fault: no points (no attempt lost on
    PrairieLearn), the texts in what the student reads."""

    def __init__(self, texts):
        self.texts = texts


class Failed:
    """The grader is at fault: no results.json, a status that is not 0, and
    the texts on standard output for the staff."""

    def __init__(self, texts):
        self.texts = texts


# name, the student's files, what the grader's folder and the PATH become, and what comes out.
CASES = [
    ("right", {"machine.ctr": ANBN}, {}, Score(MAXIMUM, ["agrees with the reference"])),
    ("wrong", {"notes.txt": b"not a machine\n", "short.ctr": SHORT}, {},
     Score(MAXIMUM - 2, ['The shortest counterexample, "aaabbb"'])),
    ("refused", {"machine.ctr": REFUSED}, {}, Ungradable(["machine.ctr:2:5: error: a symbol is one character"])),
    ("endless", {"machine.ctr": ENDLESS}, {},
     Score(0, ["got a run that loops forever: from step 1000000, at the end of the input, it stays in the closed set"])),
    ("binary", {"machine.ctr": BINARY}, {},
     Ungradable(["machine.ctr is not a text file: it holds a zero byte"])),
    ("macos-zipped", {"hw/machine.ctr": ANBN, "__MACOSX/hw/._machine.ctr": APPLE_DOUBLE,
                      "__MACOSX/._hw": APPLE_DOUBLE, "__MACOSX/hw/machine.ctr": SHORT,
                      "._machine.ctr": APPLE_DOUBLE, ".hw/old.ctr": SHORT}, {},
     Score(MAXIMUM, ["hw/machine.ctr: %d of %d points" % (MAXIMUM, MAXIMUM)])),
    ("upper-case", {"machine.CTR": ANBN}, {}, Score(MAXIMUM, ["machine.CTR: %d of" % MAXIMUM])),
    ("two", {"a.ctr": ANBN, WEIRD: SHORT}, {},
     Ungradable(['holds 2 .ctr files, "-we\\"ird\\\\name\\x01\\xFF.Ctr" and "a.ctr": upload exactly one'])),
    ("odd-name", {WEIRD: ANBN}, {}, Score(MAXIMUM, ["%d of %d points" % (MAXIMUM, MAXIMUM)])),
    ("many", {"m%02d.ctr" % i: ANBN for i in range(25)}, {},
     Ungradable(['holds 25 .ctr files, "m00.ctr", "m01.ctr", ', '"m19.ctr" and 5 more: upload exactly one'])),
    ("none", {"notes.txt": b"not a machine\n"}, {}, Ungradable(["holds no .ctr file"])),
    ("broken-reference", {"machine.ctr": ANBN}, {"reference": REFUSED},
     Failed(["reference.ctr does not load", "error: a symbol is one character", "status 3"])),
    ("bad-options", {"machine.ctr": ANBN}, {"options": b"--max-length=200\n"},
     Failed(["ctrsim-grade: --max-length=200: at most 128", "status 2"])),
    ("crlf-options", {"machine.ctr": ANBN}, {"options": b"\r\n--max-length=3\r\n\r\n--max-steps=500\r\n"},
     Score(7, maximum=7)),
    ("no-ctrsim-grade", {"machine.ctr": ANBN}, {"path": "tools"}, Failed(["ctrsim-grade is not on the PATH"])),
    ("killed", {"machine.ctr": ANBN}, {"path": "killed"}, Failed(["stopped by signal 9"])),
    ("cut", {"machine.ctr": ANBN}, {"path": "cut"}, Failed(["status 0, but its results are not JSON"])),
    ("status-5", {"machine.ctr": ANBN}, {"path": "status-5"}, Failed(["ctrsim-grade ended with status 5"])),
]


class Platform:
    """How a platform lays out a grading and reads its results."""

    def __init__(self, name, folder, feedback, schema_name):
        self.name, self.folder, self.feedback = name, folder, feedback
        self.schema = schema(schema_name)

    def run(self, script, root, submission, path):
        """Runs script with the student's files in root/folder and returns
        its status, its standard output and error and its results, checked
        against the
        schema (None when there are none)."""
        write_files(os.path.join(root, self.folder), submission)
        env = dict(os.environ, AUTOGRADER_ROOT=root, PATH=path)
        done = subprocess.run([script], env=env, capture_output=True, timeout=TIMEOUT)
        results = os.path.join(root, "results", "results.json")
        if not os.path.isfile(results):
            return done.returncode, done.stdout, done.stderr, None
        with open(results, "rb") as f:
            data = f.read()
        expect(len(data) < 1 << 20, "%s: results of %d bytes" % (script, len(data)))
        try:
            results = json.loads(data)
            jsonschema.validate(results, self.schema)
        except ValueError as e:
            problems.append("%s %s: results.json is not JSON: %s: %r" % (self.name, script, e, data[:200]))
            return done.returncode, done.stdout, done.stderr, {}
        except jsonschema.ValidationError as e:
            problems.append("%s %s: %s" % (self.name, script, e.message))
        return done.returncode, done.stdout, done.stderr, results

    def check(self, what, expected, status, output, errors, results):
        what = "%s %s" % (self.name, what)
        if isinstance(expected, Failed):
            expect(results is None and status != 0, "%s: status %d and results %r" % (what, status, results))
            for text in expected.texts:
                expect(text.encode() in output, "%s: %r not on standard output %r (standard error %r)"
                       % (what, text, output[-800:], errors[-800:]))
            return
        if results is None or status != 0:
            problems.append("%s: status %d, no results: %r %r" % (what, status, output[-800:], errors[-800:]))
            return
        if isinstance(expected, Score):
            score, read = self.score(results, expected.maximum), results.get(self.feedback, "")
            expect(score == expected.points, "%s: score %r, not %d" % (what, score, expected.points))
            expect(len(results.get("tests", [])) == expected.maximum, "%s: %d tests, not %d"
                   % (what, len(results.get("tests", [])), expected.maximum))
        else:
            score, read = self.ungradable(results)
            expect(score == 0, "%s: %r" % (what, results))
        for text in expected.texts:
            expect(text in read, "%s: %r not in %r" % (what, text, read[:800]))


class Gradescope(Platform):
    def __init__(self):
        super().__init__("gradescope", "submission", "output", "gradescope_results.schema.json")

    @staticmethod
    def score(results, maximum):
        return results.get("score")

    @staticmethod
    def ungradable(results):
        return results.get("score"), results.get("output", "")


class PrairieLearn(Platform):
    def __init__(self):
        super().__init__("prairielearn", "student", "message", "prairielearn_results.schema.json")

    @staticmethod
    def score(results, maximum):
        if results.get("gradable") is not True:
            return None
        return round(results.get("score", -1) * maximum, 9)

    @staticmethod
    def ungradable(results):
        errors = results.get("format_errors", [])
        return 0 if results.get("gradable") is False else None, "\n".join(errors)


def grader_files(overrides):
    files = {"reference.ctr": overrides.get("reference", ANBN), "tests.txt": TESTS, "hidden_tests.txt": HIDDEN,
             "grade_options": overrides.get("options", b"--max-length=%d\n" % MAX_LENGTH)}
    return files


def run_cases(platform, prepare, work, paths):
    """Runs every case on the platform: prepare(root, overrides) lays out
    the grader's side and returns the script to run."""
    seen = {}
    for name, submission, overrides, expected in CASES:
        root = os.path.join(work, "%s-%s" % (platform.name, name))
        script = prepare(root, overrides)
        status, output, errors, results = platform.run(script, root, submission,
                                                       paths[overrides.get("path", "build")])
        platform.check(name, expected, status, output, errors, results)
        seen[name] = results or {}
    return seen


def make_zip(repository, work, name, arguments, path):
    archive = os.path.join(work, name)
    files = {"ref.ctr": ANBN, "tests.txt": TESTS, "hidden.txt": HIDDEN}
    write_files(work, files)
    done = subprocess.run([os.path.join(repository, "graders", "gradescope", "make_zip"),
                           os.path.join(work, "ref.ctr"), "--tests", os.path.join(work, "tests.txt"),
                           "--hidden-tests", os.path.join(work, "hidden.txt")] + arguments + ["-o", archive],
                          capture_output=True, text=True, timeout=TIMEOUT, env=dict(os.environ, PATH=path))
    expect(done.returncode == 0 and "total points are" in done.stdout,
           "make_zip %s: status %d: %s" % (name, done.returncode, done.stderr))
    return archive, done.stdout


def unzip(archive, root):
    """Unpacks the autograder as Gradescope does: the zip in source/, and
    run_autograder copied to the root, from where it runs."""
    with zipfile.ZipFile(archive) as z:
        z.extractall(os.path.join(root, "source"))
    for member in ("run_autograder", "setup.sh"):
        os.chmod(os.path.join(root, "source", member), 0o755)
    shutil.copy(os.path.join(root, "source", "run_autograder"), root)
    return os.path.join(root, "run_autograder")


def check_gradescope(repository, work, paths):
    archive, said = make_zip(repository, work, "autograder.zip", ["--option=--max-length=%d" % MAX_LENGTH],
                             paths["build"])
    expect("total points are %d" % MAXIMUM in said, "make_zip: %r" % said)
    with zipfile.ZipFile(archive) as z:
        packed = z.read("grade_options")
    expect(packed == b"--max-length=%d\n" % MAX_LENGTH, "make_zip: grade_options %r" % packed)

    def prepare(root, overrides):
        script = unzip(archive, root)
        files = grader_files(overrides)
        write_files(os.path.join(root, "source"), {n: files[n] for n in ("reference.ctr", "grade_options")})
        return script

    seen = run_cases(Gradescope(), prepare, work, paths)
    tests = seen["right"].get("tests", [])
    expect(all(t["status"] == "passed" for t in tests), "gradescope right: tests")
    expect([t["visibility"] for t in tests].count("after_due_date") == 1 and
           tests[-1]["visibility"] == "after_due_date", "gradescope right: the hidden test's visibility")
    output = seen["wrong"].get("output", "")
    expect("They part at step" in output, "gradescope wrong: output %r" % output[:300])
    expect(HIDDEN_TEXT not in output and "1 hidden test did not pass" in output,
           "gradescope wrong: the hidden test's string shows before the deadline")
    failed = [t["name"] for t in seen["wrong"].get("tests", []) if t["status"] == "failed"]
    expect(failed == ["strings of length 6", 'hidden_tests.txt:1: "%s"' % HIDDEN_TEXT], "gradescope wrong: %r" % failed)
    expect('ctrsim says: Parse error: line 2, 2, "b"' in seen["refused"].get("output", ""),
           "gradescope refused: %r" % seen["refused"])


def check_prairielearn(repository, work, paths):
    folder = os.path.join(repository, "graders", "prairielearn")
    with open(os.path.join(folder, "question", "info.json")) as f:
        options = json.load(f)["externalGradingOptions"]
    entry = options["entrypoint"]
    expect(entry.startswith("/grade/serverFilesCourse/") and options["image"] and
           any(entry[len("/grade/serverFilesCourse/"):].startswith(p) for p in options["serverFilesCourse"]),
           "prairielearn info.json: %r" % options)
    platform = PrairieLearn()

    def prepare(root, overrides, tests=None):
        if tests:
            shutil.copytree(tests, os.path.join(root, "tests"))
            write_files(os.path.join(root, "tests"), {"hidden_tests.txt": HIDDEN})
        else:
            write_files(os.path.join(root, "tests"), grader_files(overrides))
        shutil.copytree(os.path.join(folder, "serverFilesCourse"), os.path.join(root, "serverFilesCourse"))
        return os.path.join(root, entry[len("/grade/"):])

    # The question as it is shipped, with a hidden line added.
    root = os.path.join(work, "prairielearn-question")
    status, output, errors, shipped = platform.run(prepare(root, {}, os.path.join(folder, "question", "tests")), root,
                                           {"machine.ctr": ANBN}, paths["build"])
    shipped = shipped or {}
    expect(shipped.get("gradable") is True and shipped.get("score") == 1, "prairielearn question: %r" % shipped)
    expect(shipped.get("tests") and all(t["points"] == t["max_points"] == 1 for t in shipped["tests"]),
           "prairielearn question: tests")

    seen = run_cases(platform, prepare, work, paths)
    names = [t["name"] for t in seen["wrong"].get("tests", []) if t["points"] == 0]
    expect("hidden test 1" in names and HIDDEN_TEXT not in json.dumps(seen["wrong"]), "prairielearn wrong: %r" % names)
    expect(any('ctrsim says: Parse error: line 2, 2, "b"' in e for e in seen["refused"].get("format_errors", [])),
           "prairielearn refused: %r" % seen["refused"])


def check_make_zip(repository, work, paths):
    """make_zip refuses, with ctrsim-grade's reason, what the autograder
    could not grade, and writes nothing."""
    write_files(work, {"broken.ctr": REFUSED, "ref.ctr": ANBN, "bad.tests": b"maybe aab\n"})
    make_zip = os.path.join(repository, "graders", "gradescope", "make_zip")
    ref, broken = os.path.join(work, "ref.ctr"), os.path.join(work, "broken.ctr")
    refusals = [
        ("broken reference", [broken], [broken + " does not load", broken + ":2:5: error: a symbol is one character"]),
        ("options", [ref, "--option", "--max-length=200"], ["ctrsim-grade: --max-length=200: at most 128"]),
        ("unknown option", [ref, "--option=--colour"], ["ctrsim-grade: --colour: unknown option"]),
        ("hidden tests", [ref, "--hidden-tests", os.path.join(work, "bad.tests")],
         ['bad.tests:1:1: error: expected "accept STRING" or "reject STRING"']),
        ("missing tests", [ref, "--tests", os.path.join(work, "none.tests")], ["cannot read the tests"]),
        ("format", [ref, "--option=--format=csv"], ["cannot be packed: the autograder gives --format gradescope"]),
        ("empty option", [ref, "--option="], ["cannot be packed"]),
    ]
    for name, arguments, texts in refusals:
        output = os.path.join(work, "refused.zip")
        done = subprocess.run([make_zip] + arguments + ["-o", output], capture_output=True, text=True,
                              timeout=TIMEOUT, env=dict(os.environ, PATH=paths["build"]))
        expect(done.returncode != 0 and not os.path.exists(output) and "refused.zip not written" in done.stderr,
               "make_zip %s: status %d, %r" % (name, done.returncode, done.stderr))
        for text in texts:
            expect(text in done.stderr, "make_zip %s: %r not in %r" % (name, text, done.stderr))

    # Written, with a warning: the reference leaves strings undecided in 2 steps.
    done = subprocess.run([make_zip, ref, "--option=--max-steps=2", "-o", os.path.join(work, "slow.zip")],
                          capture_output=True, text=True, timeout=TIMEOUT, env=dict(os.environ, PATH=paths["build"]))
    expect(done.returncode == 0 and "warning: the reference itself does not pass strings of length 3" in done.stdout,
           "make_zip undecided: status %d, %r %r" % (done.returncode, done.stdout, done.stderr))

    # The examples of its help, as written, from the top of a checkout.
    top = os.path.join(work, "top")
    os.makedirs(top)
    for name in ("examples", "graders"):
        os.symlink(os.path.join(repository, name), os.path.join(top, name))
    help_text = subprocess.run([make_zip, "--help"], capture_output=True, text=True, timeout=TIMEOUT).stdout
    examples = [line.strip() for line in help_text.splitlines()
                if line.strip().startswith("graders/gradescope/make_zip")]
    expect(len(examples) == 2, "make_zip --help: examples %r" % examples)
    for example in examples:
        done = subprocess.run(example, shell=True, cwd=top, capture_output=True, text=True, timeout=TIMEOUT,
                              env=dict(os.environ, PATH=paths["build"]))
        expect(done.returncode == 0 and os.path.isfile(os.path.join(top, "anbn.zip")),
               "make_zip example %r: status %d, %r" % (example, done.returncode, done.stderr))
        if os.path.isfile(os.path.join(top, "anbn.zip")):
            with zipfile.ZipFile(os.path.join(top, "anbn.zip")) as z:
                packed = z.read("grade_options").decode().split()
                os.remove(os.path.join(top, "anbn.zip"))
            option = example.split("--option", 1)[1].lstrip("= ").split()[0]
            expect(packed == [option], "make_zip example %r: grade_options %r" % (example, packed))

    # Without a ctrsim-grade on the PATH: the checkout's build folders, or how to get one.
    checkout = os.path.join(work, "checkout")
    for name in ("gradescope/make_zip", "gradescope/setup.sh", "gradescope/run_autograder", "ctrsim-platform-grade"):
        os.makedirs(os.path.dirname(os.path.join(checkout, "graders", name)), exist_ok=True)
        shutil.copy(os.path.join(repository, "graders", name), os.path.join(checkout, "graders", name))
    git = ["git", "-C", checkout, "-c", "user.name=t", "-c", "user.email=t@example.org"]
    for command in (["init", "-q"], ["add", "."], ["commit", "-q", "-m", "graders"]):
        subprocess.run(git + command, check=True, capture_output=True, timeout=TIMEOUT)
    arguments = [os.path.join(checkout, "graders", "gradescope", "make_zip"), ref, "-o", os.path.join(work, "c.zip")]
    env = dict(os.environ, PATH=paths["tools"])
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT, env=env)
    expect(done.returncode != 0 and "no ctrsim-grade on the PATH" in done.stderr and
           "cmake --workflow --preset release" in done.stderr, "make_zip without ctrsim-grade: %r" % done.stderr)
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT,
                          env=dict(os.environ, PATH=paths["build"]))
    on_path = os.path.join(paths["build"].split(os.pathsep)[0], "ctrsim-grade")
    expect(done.returncode == 0 and "checked with %s" % on_path in done.stdout,
           "make_zip with ctrsim-grade on the PATH: %r %r" % (done.stdout, done.stderr))
    built = os.path.join(checkout, "build", "release", "ctrsim-grade")
    os.makedirs(os.path.dirname(built))
    shutil.copy(on_path, built)
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT, env=env)
    expect(done.returncode == 0 and "checked with %s" % built in done.stdout,
           "make_zip with the checkout's build: %r %r" % (done.stdout, done.stderr))


def check_setup(repository, work, paths):
    """setup.sh, run as Gradescope runs it, builds a ctrsim-grade that
    proves: with --prove in the options a right machine earns the proof's
    point."""
    archive, said = make_zip(repository, work, "prove.zip", ["--option=--max-length=%d" % MAX_LENGTH,
                                                              "--option=--prove"], paths["build"])
    root, prefix = os.path.join(work, "setup"), os.path.join(work, "prefix")
    script = unzip(archive, root)
    env = dict(os.environ, AUTOGRADER_ROOT=root, PREFIX=prefix, CMAKE_BUILD_PARALLEL_LEVEL="4")
    try:
        done = subprocess.run([os.path.join(root, "source", "setup.sh")], env=env, capture_output=True, timeout=300)
    except subprocess.TimeoutExpired:
        problems.append("setup.sh: did not end in 300 s")
        return
    if done.returncode != 0:
        problems.append("setup.sh: status %d: %r" % (done.returncode, done.stderr[-2000:]))
        return
    path = os.path.join(prefix, "bin") + os.pathsep + paths["tools"]
    platform = Gradescope()
    for name, machine, points, proof in (("right", ANBN, MAXIMUM + 1, "passed"),
                                         ("wrong", SHORT, MAXIMUM - 2, "failed")):
        run_root = os.path.join(work, "setup-" + name)
        shutil.copytree(os.path.join(root, "source"), os.path.join(run_root, "source"))
        shutil.copy(script, run_root)
        status, output, errors, results = platform.run(os.path.join(run_root, "run_autograder"), run_root,
                                                       {"machine.ctr": machine}, path)
        platform.check("built " + name, Score(points, maximum=MAXIMUM + 1), status, output, errors, results)
        last = (results or {}).get("tests", [{}])[-1]
        expect(last.get("name") == "every string (proof)" and last.get("status") == proof,
               "built %s: the proof's test %r" % (name, last))


def caught(check, *arguments):
    """Runs a check in a thread of its own, its exceptions among the problems."""
    try:
        check(*arguments)
    except Exception as e:
        problems.append("%s: %r" % (check.__name__, e))


def main():
    bin_dir, repository = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as work:
        # The PrairieLearn image has ctrsim-platform-grade on the PATH beside ctrsim-grade.
        paths = {"tools": tools(work) + os.pathsep + os.path.join(repository, "graders")}
        paths.update((name, folder + os.pathsep + paths["tools"]) for name, folder in fake_folders(work).items())
        paths["build"] = os.pathsep.join([bin_dir, paths["tools"], os.environ["PATH"]])
        folders = {name: os.path.join(work, name) for name in ("setup", "gradescope", "prairielearn", "make_zip")}
        for folder in folders.values():
            os.makedirs(folder)
        # The build takes longest: it goes on while the rest is tried.
        build = threading.Thread(target=caught, args=(check_setup, repository, folders["setup"], paths))
        build.start()
        check_gradescope(repository, folders["gradescope"], paths)
        check_prairielearn(repository, folders["prairielearn"], paths)
        check_make_zip(repository, folders["make_zip"], paths)
        build.join()
    for p in problems:
        print("FAIL " + p)
    print("%s" % ("%d problems" % len(problems) if problems else "all platform checks passed"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
