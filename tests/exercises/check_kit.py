"""The course kit (examples/exercises): every exercise can be handed out as it
is. For each folder: its tests say what its language says; the reference
passes its public and hidden tests, and so does the second solution; the
prover shows the two equal on every string; the stored link is the one
kit.py makes, holds the statement, the public tests and the language's
outcomes and neither the hidden tests nor the reference, and the page's
share.js reads it back the same; the Gradescope zip packs and grades, the
PrairieLearn question builds and grades, and ctrsim-grade grades a class,
each giving the second solution every point and a wrong machine fewer.

Run as: check_kit.py BIN_DIR REPOSITORY [--prove] [--node NODE]
"""
import concurrent.futures
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib
from base64 import urlsafe_b64decode
from html import escape

HERE = os.path.dirname(os.path.abspath(__file__))
TIMEOUT = 120
FILES = ("statement.md", "reference.ctr", "second_solution.ctr", "public.tests", "hidden.tests", "grade_options",
         "link.txt")


def blocks(letters, accepts):
    """The strings letters[0]^n0 letters[1]^n1 ... whose lengths accept."""
    pattern = re.compile("".join("(%s*)" % re.escape(c) for c in letters))

    def language(w):
        m = pattern.fullmatch(w)
        return m is not None and accepts(*(len(g) for g in m.groups()))
    return language


def balanced(w):
    depth = 0
    for c in w:
        depth += 1 if c == "(" else -1
        if depth < 0:
            return False
    return depth == 0


# Each exercise's language, written independently of its machines.
LANGUAGES = {
    "01-even-a": lambda w: w.count("a") % 2 == 0,
    "02-even-a-odd-b": lambda w: w.count("a") % 2 == 0 and w.count("b") % 2 == 1,
    "03-same-count-mod-3": lambda w: (w.count("a") - w.count("b")) % 3 == 0,
    "04-parentheses": balanced,
    "05-anbn": blocks("ab", lambda n, m: n == m),
    "06-equal-ab": lambda w: w.count("a") == w.count("b"),
    "07-an-bm-n-le-m": blocks("ab", lambda n, m: n <= m),
    "08-an-bm-n-ne-m": blocks("ab", lambda n, m: n != m),
    "09-anb2n": blocks("ab", lambda n, m: m == 2 * n),
    "10-twice-as-many-a": lambda w: w.count("a") == 2 * w.count("b"),
    "11-anbncn": blocks("abc", lambda n, m, k: n == m == k),
    "12-anbmcnm": blocks("abc", lambda n, m, k: k == n + m),
    "13-an-bm-n-le-m-le-2n": blocks("ab", lambda n, m: n <= m <= 2 * n),
    "14-anbnanbn": blocks("abab", lambda n, m, k, j: n == m == k == j),
    "15-doubling": blocks("ab", lambda n, m: m == 2 ** n),
}


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT, **options)


def payload(fragment):
    text = fragment[len("#x="):]
    return zlib.decompress(urlsafe_b64decode(text + "=" * (-len(text) % 4)), -15)


def read_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Tools:
    """The programs under test and kit.py."""

    def __init__(self, bin_dir, repository, prove, node):
        self.bin, self.repository, self.prove, self.node = bin_dir, repository, prove, node
        self.folder = os.path.join(repository, "examples", "exercises")
        self.script = os.path.join(self.folder, "kit.py")
        self.env = dict(os.environ, PATH=os.pathsep.join([bin_dir, os.path.join(repository, "graders"),
                                                          os.environ["PATH"]]))
        sys.path.insert(0, self.folder)
        sys.dont_write_bytecode = True  # no __pycache__ among the exercises
        import kit
        self.kit = kit

    def program(self, name):
        return os.path.join(self.bin, name)


class Exercise:
    """One folder, read, and the problems found in it."""

    def __init__(self, tools, name, wrong):
        self.name, self.wrong, self.problems = name, wrong, []
        self.folder = os.path.join(tools.folder, name)
        self.language = LANGUAGES[name]
        self.options, self.alphabet, self.length, self.steps = tools.kit.options(self.folder)
        self.statement = self.text("statement.md")
        self.public, self.hidden = self.tests("public.tests"), self.tests("hidden.tests")
        self.maximum = self.length + 1 + len(self.public) + len(self.hidden)

    def path(self, name):
        return os.path.join(self.folder, name)

    def text(self, name):
        with open(self.path(name)) as f:
            return f.read()

    def tests(self, name):
        """(word, string) of each line: the kit writes plain strings, no quotes."""
        return [(line.split(" ", 1) + [""])[:2] for line in self.text(name).splitlines()]

    def expect(self, condition, what):
        if not condition:
            self.problems.append("%s: %s" % (self.name, what))


def check_tests(x, tools):
    """The tests say what the language says, the hidden ones go past the
    lengths graded, and both machines pass them all."""
    x.expect("over {%s}" % ", ".join(x.alphabet) in x.statement,
             "the statement does not name the alphabet %r" % x.alphabet)
    for word, string in x.public + x.hidden:
        x.expect(word == ("accept" if x.language(string) else "reject") and set(string) <= set(x.alphabet),
                 "%s %r is not the language's outcome" % (word, string))
    x.expect(any(w == "accept" for w, _ in x.public) and any(w == "reject" for w, _ in x.public),
             "the public tests do not both accept and reject")
    x.expect(all(len(s) > x.length for _, s in x.hidden), "a hidden test is no longer than --max-length=%d" % x.length)
    x.expect(not {s for _, s in x.public} & {s for _, s in x.hidden}, "a string is both public and hidden")
    for machine in ("reference.ctr", "second_solution.ctr"):
        for tests, cases in (("public.tests", x.public), ("hidden.tests", x.hidden)):
            done = run([tools.program("ctrsim-check"), x.path(machine), x.path(tests)])
            x.expect(done.returncode == 0 and done.stdout.endswith("%d passed, 0 failed\n" % len(cases)),
                     "%s on %s: status %d: %s" % (machine, tests, done.returncode, done.stdout[-500:]))


TRANSITION = re.compile(r"\(\s*(#\w*)\s*,\s*(\S?)\s*,\s*(\S)\s*,\s*(\S)\s*\)\s*->\s*\(\s*(#\w*)\s*,\s*(\S)\s*,\s*(\S)\s*\)")


def shape(text, swap):
    """The machine's transitions with its states numbered in the order a
    search from # meets them, its counters swapped or not: the same for
    two machines that differ only in names and in which counter is which."""
    moves = [m.groups() for m in map(TRANSITION.match, (line.split("//")[0].strip() for line in text.splitlines()))
             if m]
    if swap:
        moves = [(s, c, t2, t1, d, a2, a1) for s, c, t1, t2, d, a1, a2 in moves]
    number, queue = {"#": 0}, ["#"]
    while queue:
        state = queue.pop(0)
        for move in sorted(m for m in moves if m[0] == state):
            if move[4] not in number:
                number[move[4]] = len(number)
                queue.append(move[4])
    return sorted((number.get(s, -1), c, t1, t2, number.get(d, -1), a1, a2) for s, c, t1, t2, d, a1, a2 in moves)


def check_different(x):
    """The second solution is written another way: not the reference with
    its states renamed, its lines reordered or its counters swapped."""
    reference, second = x.text("reference.ctr"), x.text("second_solution.ctr")
    x.expect(shape(reference, False) not in (shape(second, False), shape(second, True)),
             "the second solution is the reference with other names")


def check_proof(x, tools):
    """The two solutions have the same outcome on every string, proven."""
    done = run([tools.program("ctrsim-check"), "--reference", x.path("reference.ctr"), x.path("second_solution.ctr"),
                "--alphabet", x.alphabet, "--prove"])
    x.expect(done.returncode == 0 and "\nPROVEN: " in done.stdout and
             "both halt on every string and they accept the same strings" in done.stdout,
             "not proven equal: status %d: %s" % (done.returncode, done.stdout[-800:]))


def check_link(x, tools):
    """link.txt is what kit.py makes; it holds the statement, the public
    tests and the language's outcomes, and neither a transition of the
    reference nor a hidden test; share.js reads it the same and writes the
    same bytes of it."""
    stored = x.text("link.txt").strip()
    x.expect(stored == tools.kit.encode(tools.kit.exercise(x.folder, tools.bin)),
             "link.txt is not the link kit.py makes of the folder")
    fields = tools.kit.decode(stored)
    strings = list(tools.kit.strings(x.alphabet, x.length))
    expected = {"alphabet": x.alphabet, "maxLength": x.length, "maxSteps": x.steps, "statement": x.statement,
                "tests": x.text("public.tests"), "outcomes": [0 if x.language(s) else 1 for s in strings]}
    for key, value in expected.items():
        x.expect(fields.get(key) == value, "the link's %s is %r, not %r" % (key, str(fields.get(key))[:80],
                                                                           str(value)[:80]))
    x.expect(fields["input"] in [s for w, s in x.public if w == "accept"], "the link's input %r" % fields["input"])
    head = payload(stored).decode("utf-8", "replace")
    transitions = [line.split("//")[0].strip() for line in x.text("reference.ctr").splitlines() if "->" in line]
    x.expect(not any("->" in line.split("//")[0] for line in fields["description"].splitlines()) and
             not any(t in head for t in transitions), "the link holds a transition")
    x.expect(not any(s in head for _, s in x.hidden), "the link holds a hidden test")
    if not tools.node:
        return
    done = run([tools.node, os.path.join(HERE, "decode_links.mjs")], input=stored + "\n")
    page = json.loads(done.stdout) if done.returncode == 0 and done.stdout.strip() else {"error": done.stderr}
    again = page.pop("again", "#x=")
    x.expect(page.pop("strings", None) == len(strings), "share.js: %r" % page.get("error"))
    x.expect(page == fields, "share.js reads the link otherwise: %r"
             % {k: str(v)[:60] for k, v in page.items() if fields.get(k) != v})
    x.expect(payload(again) == payload(stored), "share.js's encodeExercise makes other bytes of the fields")


def check_class(x, tools, work):
    """ctrsim-grade with the folder's files and options: every point to the
    second solution, fewer and a counterexample to the wrong machine."""
    shutil.copy(x.path("second_solution.ctr"), os.path.join(work, "second.ctr"))
    shutil.copy(x.wrong, os.path.join(work, "wrong.ctr"))
    done = run([tools.program("ctrsim-grade"), "--reference", x.path("reference.ctr"), "--tests",
                x.path("public.tests"), "--hidden-tests", x.path("hidden.tests")] + x.options +
               ["second.ctr", "wrong.ctr"], cwd=work)
    rows = {r["file"]: r for r in csv.DictReader(io.StringIO(done.stdout))}
    second, wrong = rows.get("second.ctr", {}), rows.get("wrong.ctr", {})
    x.expect(done.returncode == 1 and second.get("score") == second.get("maximum") == str(x.maximum) and
             int(wrong.get("score", x.maximum)) < x.maximum and wrong.get("counterexample"),
             "ctrsim-grade: status %d: %s %s" % (done.returncode, done.stdout, done.stderr))


def check_gradescope(x, tools, work):
    """kit.py zip packs the folder's files as make_zip does, and the
    autograder, run as Gradescope runs it, gives the second solution every
    point and the wrong machine fewer, the hidden tests shown after the due
    date."""
    archive = os.path.join(work, "autograder.zip")
    done = run([sys.executable, tools.script, "zip", x.folder, "-o", archive], env=tools.env)
    x.expect(done.returncode == 0 and "total points are %d\n" % x.maximum in done.stdout and
             "warning" not in done.stdout, "zip: status %d: %s" % (done.returncode, done.stdout))
    if not os.path.isfile(archive):
        return
    with zipfile.ZipFile(archive) as z:
        for packed, original in (("reference.ctr", "reference.ctr"), ("tests.txt", "public.tests"),
                                 ("hidden_tests.txt", "hidden.tests"), ("grade_options", "grade_options")):
            x.expect(z.read(packed).decode() == x.text(original), "zip: %s is not %s" % (packed, original))
    for who, machine, full in (("second", x.path("second_solution.ctr"), True), ("wrong", x.wrong, False)):
        root = os.path.join(work, "gradescope-" + who)
        with zipfile.ZipFile(archive) as z:
            z.extractall(os.path.join(root, "source"))
        shutil.copy(os.path.join(root, "source", "run_autograder"), root)
        os.chmod(os.path.join(root, "run_autograder"), 0o755)
        os.makedirs(os.path.join(root, "submission"))
        shutil.copy(machine, os.path.join(root, "submission", "machine.ctr"))
        done = run([os.path.join(root, "run_autograder")], env=dict(tools.env, AUTOGRADER_ROOT=root))
        results = read_json(os.path.join(root, "results", "results.json"))
        tests = results.get("tests", [])
        x.expect(done.returncode == 0 and (results.get("score") == x.maximum) == full and len(tests) == x.maximum and
                 sum(t.get("visibility") == "after_due_date" for t in tests) == len(x.hidden),
                 "gradescope %s: status %d, %r" % (who, done.returncode, str(results)[:300]))


def check_prairielearn(x, tools, work):
    """kit.py question builds a question with the statement and the folder's
    files, which PrairieLearn's external grader, run as the platform runs
    it, grades: the fraction 1 for the second solution, less for the wrong
    machine, the hidden tests among the tests. Answers its uuid."""
    question = os.path.join(work, "question")
    done = run([sys.executable, tools.script, "question", x.folder, "-o", question, "--image", "course/grader"])
    x.expect(done.returncode == 0, "question: status %d: %s" % (done.returncode, done.stderr))
    info = read_json(os.path.join(question, "info.json"))
    html = open(os.path.join(question, "question.html")).read() if done.returncode == 0 else ""
    x.expect(info.get("title") == x.statement.splitlines()[0] and info.get("gradingMethod") == "External" and
             info.get("externalGradingOptions", {}).get("image") == "course/grader",
             "question: info.json %r" % info)
    x.expect(all(escape(line) in html for line in x.statement.splitlines()[1:]) and
             '<pl-file-upload file-names="machine.ctr">' in html,
             "question: question.html lacks the statement or the upload: %r" % html[:300])
    entry = info.get("externalGradingOptions", {}).get("entrypoint", "/grade/")
    for who, machine, full in (("second", x.path("second_solution.ctr"), True), ("wrong", x.wrong, False)):
        root = os.path.join(work, "prairielearn-" + who)
        if os.path.isdir(os.path.join(question, "tests")):
            shutil.copytree(os.path.join(question, "tests"), os.path.join(root, "tests"))
        shutil.copytree(os.path.join(tools.repository, "graders", "prairielearn", "serverFilesCourse"),
                        os.path.join(root, "serverFilesCourse"))
        os.makedirs(os.path.join(root, "student"))
        shutil.copy(machine, os.path.join(root, "student", "machine.ctr"))
        done = run([os.path.join(root, entry[len("/grade/"):])], env=dict(tools.env, AUTOGRADER_ROOT=root))
        results = read_json(os.path.join(root, "results", "results.json"))
        names = [t.get("name") for t in results.get("tests", [])]
        x.expect(done.returncode == 0 and results.get("gradable") is True and (results.get("score") == 1) == full and
                 len(names) == x.maximum and "hidden test %d" % len(x.hidden) in names,
                 "prairielearn %s: status %d, %r" % (who, done.returncode, str(results)[:300]))
    return info.get("uuid")


def check(tools, name, wrong):
    """The problems of one exercise, and its question's uuid; wrong is a
    machine of another exercise, which must lose points."""
    missing = [f for f in FILES if not os.path.isfile(os.path.join(tools.folder, name, f))]
    if missing or name not in LANGUAGES:
        return ["%s: missing %s" % (name, missing or "its language in LANGUAGES")], None
    x = Exercise(tools, name, wrong)
    check_tests(x, tools)
    check_different(x)
    if tools.prove:
        check_proof(x, tools)
    check_link(x, tools)
    with tempfile.TemporaryDirectory() as work:
        for step in (check_class, check_gradescope):
            os.makedirs(os.path.join(work, step.__name__))
            step(x, tools, os.path.join(work, step.__name__))
        uuid = check_prairielearn(x, tools, work)
    return x.problems, uuid


# kit.py on a copy of 05-anbn with one file changed: what it says, with
# status 1 and no link.
REFUSALS = [
    ("a reference that loops", "reference.ctr",
     "(#, a, *, =) -> (#, +, =)\n(#, b, *, =) -> (#, =, =)\n(#, , *, *) -> (#, =, =)\n",
     "the reference leaves '' undecided (LOOP)"),
    ("no alphabet", "grade_options", "--max-length=10\n", "grade_options needs --alphabet=CHARS and --max-length=N"),
    ("a blank in the alphabet", "grade_options", "--alphabet=a b\n--max-length=10\n", "is not of printable ASCII"),
    ("a length that is not a number", "grade_options", "--alphabet=ab\n--max-length=ten\n", "are whole numbers"),
    ("more strings than the page takes", "grade_options", "--alphabet=ab\n--max-length=20\n",
     "2097151 strings up to length 20, over the page's 1048576"),
    ("a stale link", "statement.md", "a^n b^n, changed\n", "link.txt is not the link its files make"),
]


def check_refusals(tools):
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for what, name, text, said in REFUSALS:
            folder = os.path.join(work, what.replace(" ", "-"))
            shutil.copytree(os.path.join(tools.folder, "05-anbn"), folder)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
            done = run([sys.executable, tools.script, "--bin", tools.bin, "check-links", folder])
            if done.returncode != 1 or said not in done.stdout + done.stderr or "#x=" in done.stdout:
                problems.append("kit.py on %s: status %d: %s%s" % (what, done.returncode, done.stdout, done.stderr))
    return problems


def main():
    bin_dir, repository = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    node = sys.argv[sys.argv.index("--node") + 1] if "--node" in sys.argv else None
    tools = Tools(bin_dir, repository, "--prove" in sys.argv, node)
    # The exercises are the numbered folders.
    names = sorted(d for d in os.listdir(tools.folder) if re.match(r"\d\d-", d))
    problems = []
    if len(names) < 12 or names != sorted(LANGUAGES):
        problems.append("the exercises %r are not those whose languages this test knows" % names)
    # Each exercise's wrong machine is the next one's reference.
    wrongs = [os.path.join(tools.folder, names[(i + 1) % len(names)], "reference.ctr") for i in range(len(names))]
    uuids = []
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for name, (found, uuid) in zip(names, pool.map(check, [tools] * len(names), names, wrongs)):
            problems += found
            uuids.append(uuid)
            print("%s: %s" % (name, "%d problems" % len(found) if found else "checked"))
    problems += check_refusals(tools)
    if len(set(uuids)) != len(names):
        problems.append("the PrairieLearn questions' uuids are not all different: %r" % uuids)
    if not tools.prove:
        print("not proven: this build has no prover")
    if not node:
        print("not read back by share.js: no node")
    for p in problems:
        print("FAIL " + p)
    print("%d problems" % len(problems) if problems else "the course kit checks passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
