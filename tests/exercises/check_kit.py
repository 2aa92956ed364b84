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


def tests_of(path):
    """(word, string) of each line of a tests file the kit writes: plain
    strings, no quotes."""
    with open(path) as f:
        return [(line.split(" ", 1) + [""])[:2] for line in f.read().splitlines()]


def payload(fragment):
    text = fragment[len("#x="):]
    return zlib.decompress(urlsafe_b64decode(text + "=" * (-len(text) % 4)), -15)


class Kit:
    def __init__(self, bin_dir, repository, prove, node):
        self.bin, self.repository, self.prove, self.node = bin_dir, repository, prove, node
        self.folder = os.path.join(repository, "examples", "exercises")
        self.tool = os.path.join(self.folder, "kit.py")
        self.env = dict(os.environ, PATH=os.pathsep.join([bin_dir, os.path.join(repository, "graders"),
                                                          os.environ["PATH"]]))
        sys.path.insert(0, self.folder)
        import kit
        self.kit = kit

    def exercises(self):
        return sorted(d for d in os.listdir(self.folder) if os.path.isdir(os.path.join(self.folder, d)))

    def check(self, name, wrong):
        """The problems of one exercise; wrong is a machine of another
        exercise, which must lose points."""
        problems = []

        def expect(condition, what):
            if not condition:
                problems.append("%s: %s" % (name, what))

        folder = os.path.join(self.folder, name)
        missing = [f for f in FILES if not os.path.isfile(os.path.join(folder, f))]
        if missing or name not in LANGUAGES:
            return ["%s: missing %s" % (name, missing or "its language in LANGUAGES")], None
        language = LANGUAGES[name]
        lines, alphabet, length, steps = self.kit.options(folder)
        with open(os.path.join(folder, "statement.md")) as f:
            statement = f.read()
        expect("over {%s}" % ", ".join(alphabet) in statement, "the statement does not name the alphabet %r" % alphabet)

        # The tests say what the language says, and the hidden ones go past the lengths graded.
        public, hidden = tests_of(os.path.join(folder, "public.tests")), tests_of(os.path.join(folder, "hidden.tests"))
        for word, string in public + hidden:
            expect(word == ("accept" if language(string) else "reject") and set(string) <= set(alphabet),
                   "%s %r is not the language's outcome" % (word, string))
        expect(any(w == "accept" for w, _ in public) and any(w == "reject" for w, _ in public),
               "the public tests do not both accept and reject")
        expect(all(len(s) > length for _, s in hidden), "a hidden test is no longer than --max-length=%d" % length)
        expect(not {s for _, s in public} & {s for _, s in hidden}, "a string is both public and hidden")

        # Both machines pass every test.
        for machine in ("reference.ctr", "second_solution.ctr"):
            for tests, cases in (("public.tests", public), ("hidden.tests", hidden)):
                done = run([os.path.join(self.bin, "ctrsim-check"), os.path.join(folder, machine),
                            os.path.join(folder, tests)])
                expect(done.returncode == 0 and done.stdout.endswith("%d passed, 0 failed\n" % len(cases)),
                       "%s on %s: status %d: %s" % (machine, tests, done.returncode, done.stdout[-500:]))

        # The two solutions are the same language, proven for every string.
        if self.prove:
            done = run([os.path.join(self.bin, "ctrsim-check"), "--reference", os.path.join(folder, "reference.ctr"),
                        os.path.join(folder, "second_solution.ctr"), "--alphabet", alphabet, "--prove"])
            expect(done.returncode == 0 and "\nPROVEN: " in done.stdout and
                   "both halt on every string and they accept the same strings" in done.stdout,
                   "not proven equal: status %d: %s" % (done.returncode, done.stdout[-800:]))

        # The stored link: as kit.py makes it, and what it holds.
        with open(os.path.join(folder, "link.txt")) as f:
            stored = f.read().strip()
        made = self.kit.encode(self.kit.exercise(folder, self.bin))
        expect(stored == made, "link.txt is not the link kit.py makes of the folder")
        fields = self.kit.decode(stored)
        with open(os.path.join(folder, "public.tests")) as f:
            public_text = f.read()
        all_strings = list(self.kit.strings(alphabet, length))
        expected = {"alphabet": alphabet, "maxLength": length, "maxSteps": steps, "statement": statement,
                    "tests": public_text, "outcomes": [0 if language(s) else 1 for s in all_strings]}
        for key, value in expected.items():
            expect(fields.get(key) == value, "the link's %s is %r, not %r" % (key, str(fields.get(key))[:80],
                                                                             str(value)[:80]))
        expect(fields["input"] in [s for w, s in public if w == "accept"], "the link's input %r" % fields["input"])
        head = payload(stored).decode("utf-8", "replace")
        with open(os.path.join(folder, "reference.ctr")) as f:
            transitions = [line for line in f.read().splitlines() if "->" in line]
        expect(not any("->" in line.split("//")[0] for line in fields["description"].splitlines()) and
               not any(t.split("//")[0].strip() in head for t in transitions),
               "the link holds a transition")
        expect(not any(s in head for _, s in hidden), "the link holds a hidden test")
        if self.node:
            done = run([self.node, os.path.join(os.path.dirname(os.path.abspath(__file__)), "decode_links.mjs")],
                       input=stored + "\n")
            page = json.loads(done.stdout) if done.returncode == 0 and done.stdout.strip() else {"error": done.stderr}
            again = page.pop("again", "#x=")
            expect(page.pop("strings", None) == len(all_strings), "share.js: %r" % page.get("error"))
            expect(page == {k: v for k, v in fields.items()}, "share.js reads the link otherwise: %r"
                   % {k: str(v)[:60] for k, v in page.items() if fields.get(k) != v})
            expect(payload(again) == payload(stored), "share.js's encodeExercise makes other bytes of the fields")

        maximum = length + 1 + len(public) + len(hidden)
        with tempfile.TemporaryDirectory() as work:
            # ctrsim-grade on a class of two.
            submissions = {"second.ctr": os.path.join(folder, "second_solution.ctr"), "wrong.ctr": wrong}
            for copy, path in submissions.items():
                shutil.copy(path, os.path.join(work, copy))
            done = run([os.path.join(self.bin, "ctrsim-grade"), "--reference", os.path.join(folder, "reference.ctr"),
                        "--tests", os.path.join(folder, "public.tests"), "--hidden-tests",
                        os.path.join(folder, "hidden.tests")] + lines + sorted(submissions), cwd=work)
            rows = {r["file"]: r for r in csv.DictReader(io.StringIO(done.stdout))}
            expect(done.returncode == 1 and rows.get("second.ctr", {}).get("score") == str(maximum) and
                   rows["second.ctr"]["maximum"] == str(maximum) and int(rows.get("wrong.ctr", {}).get("score", maximum))
                   < maximum and rows["wrong.ctr"]["counterexample"],
                   "ctrsim-grade: status %d: %s %s" % (done.returncode, done.stdout, done.stderr))

            # Gradescope: the zip packs, and grades as Gradescope runs it.
            archive = os.path.join(work, "autograder.zip")
            done = run([sys.executable, self.tool, "zip", folder, "-o", archive], env=self.env)
            expect(done.returncode == 0 and "total points are %d\n" % maximum in done.stdout and
                   "warning" not in done.stdout, "zip: status %d: %s" % (done.returncode, done.stdout))
            if os.path.isfile(archive):
                with zipfile.ZipFile(archive) as z:
                    packed = {n: z.read(n) for n in ("reference.ctr", "tests.txt", "hidden_tests.txt", "grade_options")}
                for n, original in (("reference.ctr", "reference.ctr"), ("tests.txt", "public.tests"),
                                    ("hidden_tests.txt", "hidden.tests"), ("grade_options", "grade_options")):
                    with open(os.path.join(folder, original), "rb") as f:
                        expect(packed[n] == f.read(), "zip: %s is not %s" % (n, original))
                for who, path, full in (("second", submissions["second.ctr"], True), ("wrong", wrong, False)):
                    root = os.path.join(work, "gradescope-" + who)
                    with zipfile.ZipFile(archive) as z:
                        z.extractall(os.path.join(root, "source"))
                    shutil.copy(os.path.join(root, "source", "run_autograder"), root)
                    os.chmod(os.path.join(root, "run_autograder"), 0o755)
                    os.makedirs(os.path.join(root, "submission"))
                    shutil.copy(path, os.path.join(root, "submission", "machine.ctr"))
                    done = run([os.path.join(root, "run_autograder")], env=dict(self.env, AUTOGRADER_ROOT=root))
                    results = self.results(root)
                    tests = results.get("tests", [])
                    expect(done.returncode == 0 and (results.get("score") == maximum) == full and
                           len(tests) == maximum and
                           sum(t.get("visibility") == "after_due_date" for t in tests) == len(hidden),
                           "gradescope %s: status %d, %r" % (who, done.returncode, str(results)[:300]))

            # PrairieLearn: the question builds, and grades as the external grader runs it.
            question = os.path.join(work, "question")
            done = run([sys.executable, self.tool, "question", folder, "-o", question])
            expect(done.returncode == 0, "question: status %d: %s" % (done.returncode, done.stderr))
            info = self.json(os.path.join(question, "info.json"))
            html = open(os.path.join(question, "question.html")).read() if os.path.isfile(
                os.path.join(question, "question.html")) else ""
            expect(info.get("title") == statement.splitlines()[0] and info.get("gradingMethod") == "External",
                   "question: info.json %r" % info)
            expect(all(escape(line) in html for line in statement.splitlines()[1:]) and
                   '<pl-file-upload file-names="machine.ctr">' in html,
                   "question: question.html lacks the statement or the upload: %r" % html[:300])
            entry = info.get("externalGradingOptions", {}).get("entrypoint", "/grade/")
            for who, path, full in (("second", submissions["second.ctr"], True), ("wrong", wrong, False)):
                root = os.path.join(work, "prairielearn-" + who)
                if os.path.isdir(os.path.join(question, "tests")):
                    shutil.copytree(os.path.join(question, "tests"), os.path.join(root, "tests"))
                shutil.copytree(os.path.join(self.repository, "graders", "prairielearn", "serverFilesCourse"),
                                os.path.join(root, "serverFilesCourse"))
                os.makedirs(os.path.join(root, "student"))
                shutil.copy(path, os.path.join(root, "student", "machine.ctr"))
                done = run([os.path.join(root, entry[len("/grade/"):])], env=dict(self.env, AUTOGRADER_ROOT=root))
                results = self.results(root)
                names = [t.get("name") for t in results.get("tests", [])]
                expect(done.returncode == 0 and results.get("gradable") is True and
                       (results.get("score") == 1) == full and len(names) == maximum and
                       "hidden test %d" % len(hidden) in names,
                       "prairielearn %s: status %d, %r" % (who, done.returncode, str(results)[:300]))
            return problems, info.get("uuid")

    @staticmethod
    def json(path):
        try:
            with open(path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def results(self, root):
        return self.json(os.path.join(root, "results", "results.json"))


def main():
    bin_dir, repository = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    node = sys.argv[sys.argv.index("--node") + 1] if "--node" in sys.argv else None
    kit = Kit(bin_dir, repository, "--prove" in sys.argv, node)
    names = kit.exercises()
    problems = []
    if len(names) < 12 or names != sorted(LANGUAGES):
        problems.append("the exercises %r are not those whose languages this test knows" % names)
    # Each exercise's wrong machine is the next one's reference.
    wrongs = [os.path.join(kit.folder, names[(i + 1) % len(names)], "reference.ctr") for i in range(len(names))]
    uuids = []
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        for name, (found, uuid) in zip(names, pool.map(kit.check, names, wrongs)):
            problems += found
            uuids.append(uuid)
            print("%s: %s" % (name, "%d problems" % len(found) if found else "checked"))
    if len(set(uuids)) != len(names):
        problems.append("the PrairieLearn questions' uuids are not all different: %r" % uuids)
    if not kit.prove:
        print("not proven: this build has no prover")
    if not node:
        print("not read back by share.js: no node")
    for p in problems:
        print("FAIL " + p)
    print("%d problems" % len(problems) if problems else "the course kit checks passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
