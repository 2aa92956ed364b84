"""Checks of ctrsim-grade that its gradebook cannot show byte for byte in a
golden case: the same gradebook and feedback whatever --jobs is; feedback
file names that stay inside the folder; a CSV that a spreadsheet reads back
as written; huge and hostile submissions that give small results with the
same outcome in every format; feedback files that hold the platforms' text
and no hidden line; tens of thousands of tests lines that keep the
platforms' documents small with the same score; a grading process that is
killed, runs out of memory or passes its time limit costs its own
submission only; a FIFO, a folder or a device among the submissions
stalls nothing; a gradebook that cannot be written is status 2.

Run as: grade_checks.py CTRSIM_GRADE EXAMPLES_DIR [--sanitized]
"""
import csv
import filecmp
import io
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "property"))
import generated_machines  # noqa: E402

problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)
        print("FAIL " + what, flush=True)


def same_whatever_jobs(grade, examples, work):
    """Variants of the example machines, some right, some wrong, some that
    loop or do not load, graded with 1, 3 and 16 jobs."""
    rng = random.Random(16)
    reference = os.path.join(examples, "equal_ab.ctr")
    with open(reference, "rb") as f:
        records = generated_machines.parse(f.read())
    paths = generated_machines.write_class(rng, records, os.path.join(work, "class"), 60, refused_every=10)
    tests = os.path.join(work, "class.tests")
    generated_machines.write_equal_ab_lines(rng, tests, 30, 16)
    books = {}
    for jobs in (1, 3, 16):
        for form in ("csv", "json"):
            folder = os.path.join(work, "feedback-%s-%d" % (form, jobs))
            done = subprocess.run([grade, "--reference", reference, "--tests", tests, "--max-length", "8",
                                   "--max-steps", "20000", "--jobs", str(jobs), "--format", form,
                                   "--feedback", folder] + paths, capture_output=True, timeout=120)
            books[(form, jobs)] = (done.returncode, done.stdout, done.stderr, folder)
    # Read back as a spreadsheet and a JSON reader would.
    rows = list(csv.reader(io.StringIO(books[("csv", 1)][1].decode("latin-1"), newline="")))
    expect(len(rows) == 61 and all(len(row) == 12 for row in rows), "csv: %d rows read back" % len(rows))
    book = json.loads(books[("json", 1)][1].decode("latin-1"))
    expect([s["file"] for s in book["submissions"]] == paths and [row[0] for row in rows[1:]] == paths and
           [str(s["score"]) for s in book["submissions"]] == [row[2] for row in rows[1:]],
           "json: the submissions or their scores differ from the csv")
    for form in ("csv", "json"):
        status, out, err, folder = books[(form, 1)]
        expect(status == 1 and out.count(b"refused") == 6 and err == b"",
               "%s with one job: status %d, %r" % (form, status, err[:300]))
        for jobs in (3, 16):
            other = books[(form, jobs)]
            expect(other[:3] == (status, out, err), "%s: the gradebook with %d jobs differs" % (form, jobs))
            listing = sorted(os.listdir(folder))
            expect(len(listing) == 60 and sorted(os.listdir(other[3])) == listing and
                   filecmp.cmpfiles(folder, other[3], listing, shallow=False)[0] == listing,
                   "%s: the feedback with %d jobs differs" % (form, jobs))
    expect(sorted(row[11] for row in rows[1:]) == sorted(os.listdir(books[("csv", 1)][3])) and
           [s["feedback"] for s in book["submissions"]] == [row[11] for row in rows[1:]],
           "the feedback column does not name the feedback files")


def feedback_names(grade, examples, work):
    """Submission paths that would lead out of the folder, hidden names,
    bytes that no file name should hold, names too long, base names that
    several submissions share, and a link planted in the folder."""
    os.makedirs(os.path.join(work, "names", "sub"))
    os.chdir(os.path.join(work, "names"))
    machine = os.path.join(examples, "anbn.ctr")
    paths = [("../names/sub/../up.ctr", "up.ctr.txt"), ("..hidden.ctr", "_.hidden.ctr.txt"),
             ("sub/a b.ctr", "a b.ctr.txt"), ("sub_a b.ctr", "sub_a b.ctr.txt"), ("/dev/null", "null.txt"),
             ("s1/machine.ctr", "s1_machine.ctr.txt"), ("s2/machine.ctr", "s2_machine.ctr.txt"),
             ("s1/machine.ctr", "s1_machine.ctr-2.txt"), ("t1/pair.ctr", "t1_pair.ctr.txt"),
             ("t2/pair.ctr", "t2_pair.ctr.txt"), ("zo\u00eb.ctr", "zo\u00eb.ctr.txt"),
             ("sub/Zo\u00eb.ctr", "Zo\u00eb.ctr-2.txt"), ("-x.ctr", "_x.ctr.txt"),
             (b"sub/\xff\x01a\\b:.ctr", "__a_b_.ctr.txt"), ("n" * 230 + ".ctr", "n" * 200 + ".txt"),
             ("a" + "\u00e9" * 120 + ".ctr", "a" + "\u00e9" * 99 + ".txt")]
    for path, _ in paths:
        if path != "/dev/null":
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "wb") as f:
                f.write(b"(#, a, *, =) -> (#, +, =)\n")
    done = subprocess.run([grade, "--reference", machine, "--feedback", "fb"] + [p for p, _ in paths],
                          capture_output=True, timeout=60)
    names = [name for _, name in paths]
    expect(done.returncode == 1 and sorted(os.listdir("fb")) == sorted(names),
           "feedback names: status %d, %r, %r" % (done.returncode, sorted(os.listdir("fb")), done.stderr))
    rows = list(csv.reader(io.StringIO(done.stdout.decode("utf-8", "surrogateescape"), newline="")))
    expect([row[11] for row in rows[1:]] == names, "feedback names: the column %r" % [row[11] for row in rows[1:]])
    with open("fb/_.hidden.ctr.txt", "rb") as f:
        expect(f.read().startswith(b"..hidden.ctr: 6 of 11 points\n"), "feedback names: the file's text")
    # A link where a feedback file goes is not followed.
    os.remove("fb/_.hidden.ctr.txt")
    os.symlink(os.path.join(work, "names", "outside.txt"), "fb/_.hidden.ctr.txt")
    done = subprocess.run([grade, "--reference", machine, "--feedback", "fb", "..hidden.ctr"], capture_output=True,
                          timeout=60)
    expect(done.returncode == 2 and not os.path.exists("outside.txt") and
           done.stderr.startswith(b"ctrsim-grade: cannot write fb/_.hidden.ctr.txt: "),
           "feedback through a link: status %d, %r" % (done.returncode, done.stderr))


def spreadsheet_read_back(grade, examples, work):
    """Names that a spreadsheet would run as formulas, or that hold commas
    and quotes, read back by Python's csv module: twelve columns each, the
    formulas behind a ', everything else as it was."""
    os.chdir(work)
    names = ['=HYPERLINK("http:x","click").ctr', "-x.ctr", "+a.ctr", "@a.ctr", "\tt.ctr", "a,b.ctr", 'q"a,.ctr',
             "plain.ctr"]
    for name in names:
        with open(name, "wb") as f:
            f.write(b"(#, a, *, =) -> (#, +, =)\n")
    done = subprocess.run([grade, "--reference", os.path.join(examples, "anbn.ctr"), "--feedback", "fb"] + names,
                          capture_output=True, timeout=60)
    rows = list(csv.reader(io.StringIO(done.stdout.decode("utf-8"), newline="")))
    expect(len(rows) == len(names) + 1 and all(len(row) == 12 for row in rows), "csv read back: %r" % rows)
    shown = ["'" + name if name[0] in "=+-@\t" else name for name in names]
    expect([row[0] for row in rows[1:]] == shown, "csv read back: the files %r" % [row[0] for row in rows[1:]])
    listing = sorted(os.listdir("fb"))
    expect(sorted(row[11].lstrip("'") for row in rows[1:]) == listing and
           all(row[11].startswith("'") == (row[11][1:2] in ("=", "+", "-", "@")) for row in rows[1:]) and
           all(row[1:11] == ["loaded", "6", "11", "6", "5", "0", '"ab"', "0", "0", "0"] for row in rows[1:]),
           "csv read back: %r, %r" % (rows, listing))


def big_submissions(work):
    """Submissions as large as a class hands in by mistake: 20 MB of random
    bytes, 800,000 faulty lines, one line of 20 MB with no line end, a
    machine that loads with 200,000 warnings of ctrsim-lint, and one that
    loads with a state's name of 20 MB, in which it halts, and one that
    runs for ever through states with names of 2 MB."""
    anbn = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
    files = {"binary.ctr": random.Random(20).randbytes(20 << 20),
             "faulty.ctr": b"(#, bb, >, =) -> (#b, -, =)\n" * 800000,
             "oneline.ctr": b"(#, a, *, =) -> (#, +, =) " + b"x" * (20 << 20),
             "warned.ctr": anbn + b"".join(b"(#u%d, a, *, *) -> (#u%d, -, =)\n" % (k, k) for k in range(100000)),
             "named.ctr": b"(#, a, *, =) -> (#" + b"X" * (20 << 20) + b", +, =)\n(#, b, >, =) -> (#b, -, =)\n"}
    # after the b's, counters moved back and forth, one more each round: no loop proof
    up, down = b"#" + b"U" * (2 << 20), b"#" + b"D" * (2 << 20)
    files["swing.ctr"] = anbn + b"".join(b"(%s, , %s, %s) -> (%s, %s, %s)\n" % line for line in [
        (b"#b", b"=", b"=", up, b"=", b"="), (up, b">", b"*", up, b"-", b"+"), (up, b"=", b"*", down, b"=", b"+"),
        (down, b"*", b">", down, b"+", b"-"), (down, b"*", b"=", up, b"=", b"=")])
    for name, data in files.items():
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)
    return files


def huge_submissions(grade, examples, work):
    """Every results document and feedback file of a huge submission stays
    under 1 MB, with its diagnostics capped, and the outcome is the same in
    every format."""
    os.chdir(work)
    big_submissions(work)
    reference = os.path.join(examples, "anbn.ctr")
    expected = {"binary.ctr": ("refused", "binary.ctr is not a text file: it holds a zero byte (byte "),
                "faulty.ctr": ("refused", "... and 799,950 more\n"),
                "oneline.ctr": ("refused", " bytes of the line left out)\n"),
                "warned.ctr": ("loaded", "ctrsim-lint's remarks, which cost no points:\n"),
                "named.ctr": ("loaded", "XXX... (20,971,268 bytes left out)\n"),
                "swing.ctr": ("loaded", " more steps of your machine\n")}
    for name, (load, shown) in expected.items():
        runs = {}
        for form in ("csv", "json", "gradescope", "prairielearn"):
            done = subprocess.run([grade, "--reference", reference, "--format", form, "--feedback", "fb-" + form,
                                   name], capture_output=True, timeout=60)
            with open(os.path.join("fb-" + form, name + ".txt"), "rb") as f:
                feedback = f.read()
            expect(len(done.stdout) < 1 << 20 and len(feedback) < 1 << 20,
                   "%s in %s: %d bytes, feedback of %d" % (name, form, len(done.stdout), len(feedback)))
            runs[form] = (done.returncode, done.stdout, feedback)
        # Without --feedback no feedback is written at all.
        plain = subprocess.run([grade, "--reference", reference, name], capture_output=True, timeout=60)
        expect(plain.stdout.replace(b",\r\n", b"," + name.encode() + b".txt\r\n") == runs["csv"][1],
               "%s: the gradebook differs with --feedback: %r, %r" % (name, plain.stdout, runs["csv"][1]))
        row = list(csv.reader(io.StringIO(runs["csv"][1].decode("latin-1"), newline="")))[1]
        entry = json.loads(runs["json"][1])["submissions"][0]
        gradescope, prairielearn = json.loads(runs["gradescope"][1]), json.loads(runs["prairielearn"][1])
        expect(row[1] == entry["load"] == load and row[2] == str(entry["score"]) == str(gradescope["score"]) and
               prairielearn["gradable"] == (load == "loaded") and
               prairielearn["score"] == entry["score"] / entry["maximum"] and
               len({status for status, _, _ in runs.values()}) == 1,
               "%s: the outcome differs between formats: %r, %r, %r, %r" %
               (name, row, {k: entry[k] for k in ("load", "score")}, gradescope["score"], prairielearn["score"]))
        # Every count is exact; the lists hold the first 50.
        counts = {"faulty.ctr": (800000, 0), "warned.ctr": (0, 200000)}.get(name)
        if counts:
            expect((entry["errors"], entry["warnings"]) == counts and row[8:10] == [str(c) for c in counts] and
                   len(entry["diagnostics"]) == 50, "%s: counts %r, %r" % (name, row[8:11], len(entry["diagnostics"])))
        feedback = runs["csv"][2].decode("utf-8")
        expect(shown in feedback and gradescope["output"] == prairielearn["message"] == feedback,
               "%s: the feedback %r" % (name, feedback[:2000]))
        if name == "binary.ctr":
            expect(feedback.count("\n") == 5 and prairielearn["format_errors"][1:] == [feedback.split("\n\n")[2]],
                   "binary.ctr: not named in one line: %r" % feedback[:2000])


def feedback_is_platform_text(grade, examples, work):
    """The feedback file holds the text that the platforms show, byte for
    byte: valid UTF-8, the bytes of no character escaped as \\xHH (a lone
    byte of a byte-order mark, a carriage return), in the diagnostics,
    ctrsim's message and the file's name."""
    os.chdir(work)
    anbn = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
    files = {b"bom.ctr": b"\xef" + anbn.replace(b"\n", b"\r\n"), b"caf\xe9\r.ctr": anbn,
             "zo\u00eb.ctr".encode(): anbn + b"(#, , =, =) -> (#0, +, =)\n"}
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
        texts = []
        for form in ("gradescope", "prairielearn"):
            done = subprocess.run([grade, "--reference", os.path.join(examples, "anbn.ctr"), "--format", form,
                                   "--feedback", b"fb", name], capture_output=True, timeout=60)
            results = json.loads(done.stdout)
            texts.append(results["output" if form == "gradescope" else "message"].encode("utf-8"))
        listing = os.listdir(b"fb")
        with open(os.path.join(b"fb", listing[0]), "rb") as f:
            feedback = f.read()
        shutil.rmtree(b"fb")
        expect(len(listing) == 1 and texts == [feedback, feedback] and
               not any(c < 0x20 and c != 0x0A for c in feedback) and feedback.decode("utf-8"),
               "%r: the feedback %r is not the platforms' %r" % (name, feedback[:500], texts[0][:500]))
        wanted = {b"bom.ctr": [b"\\xEF", b"\\x0D"], b"caf\xe9\r.ctr": [b"caf\\xE9\\x0D.ctr: 11 of 11 points\n"],
                  "zo\u00eb.ctr".encode(): ["zo\u00eb.ctr:1:1: note: ".encode()]}[name]
        expect(all(w in feedback for w in wanted), "%r: %r not in the feedback %r" % (name, wanted, feedback[:500]))


def long_feedback_cut(grade, examples, work):
    """Feedback that would run to megabytes (5,000 long tests that fail) is
    cut after its last whole line within 256 KiB, and says how much is left
    out."""
    os.chdir(work)
    files = {"all_a.ctr": b"(#, a, *, =) -> (#, =, =)\n", "none.ctr": b"(#, a, *, =) -> (#x, =, =)\n",
             "long.tests": b"".join(b"accept " + b"a" * (1 + k % 128) + b"\n" for k in range(5000))}
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
    done = subprocess.run([grade, "--reference", "all_a.ctr", "--tests", "long.tests", "--max-length", "0",
                           "--feedback", "fb", "none.ctr"], capture_output=True, timeout=60)
    with open("fb/none.ctr.txt", "rb") as f:
        feedback = f.read()
    head, _, tail = feedback[:-1].rpartition(b"\n")
    expect(done.returncode == 1 and (256 << 10) - 300 < len(head) < 256 << 10 and
           head.endswith(b": expected ACCEPT, got REJECT (halted in #x, c1 = 0, c2 = 0, input left)") and
           re.fullmatch(rb"\.\.\. \([0-9,]+ more bytes of feedback left out\)", tail),
           "long feedback: %d bytes, ending %r" % (len(feedback), feedback[-300:]))


def hidden_lines_stay_hidden(grade, examples, work):
    """A submission that fails a hidden line only: the feedback and the
    platforms' message count it, and never show its string."""
    os.chdir(work)
    hidden = b"a" * 5 + b"b" * 5
    files = {"visible.tests": b"accept aabb\n", "hidden.tests": b"accept " + hidden + b"\n",
             # counts at most three a's: right on every string up to length 4
             "short.ctr": b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
                          b"(#3, a, *, =) -> (#3, +, =)\n(#1, b, >, =) -> (#b, -, =)\n"
                          b"(#2, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"}
    for name, data in files.items():
        with open(name, "wb") as f:
            f.write(data)
    base = [grade, "--reference", os.path.join(examples, "anbn.ctr"), "--tests", "visible.tests", "--hidden-tests",
            "hidden.tests", "--max-length", "4"]
    for form, field in (("gradescope", "output"), ("prairielearn", "message")):
        done = subprocess.run(base + ["--format", form, "--feedback", "fb-" + form, "short.ctr"],
                              capture_output=True, timeout=60)
        message = json.loads(done.stdout)[field].encode()
        with open(os.path.join("fb-" + form, "short.ctr.txt"), "rb") as f:
            feedback = f.read()
        expect(done.returncode == 1 and message == feedback and b"1 hidden test did not pass." in feedback and
               hidden not in feedback, "%s: the hidden line shows: %r" % (form, feedback))


SLOW = (b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
        b"(#b, , =, =) -> (#u, =, =)\n(#u, , >, *) -> (#u, -, +)\n(#u, , =, *) -> (#d, =, +)\n"
        b"(#d, , *, >) -> (#d, +, -)\n(#d, , *, =) -> (#u, =, =)\n")
ENDLESS_STEPS = "10000000000000000000"


def long_test_lines(grade, examples, work):
    """Lines of 400,000 bytes keep a platform's results small: the tests are
    named by the string's beginning and its length."""
    os.chdir(work)
    with open("long.tests", "wb") as f:
        f.write(b"accept " + b"a" * 200000 + b"b" * 200000 + b"\nreject " + b"a" * 200000 + b"b" * 199999 + b"\n")
    machine = os.path.join(examples, "anbn.ctr")
    for form in ("gradescope", "prairielearn"):
        done = subprocess.run([grade, "--reference", machine, "--tests", "long.tests", "--format", form, machine],
                              capture_output=True, timeout=60)
        names = [t["name"] for t in json.loads(done.stdout)["tests"]][-2:] if done.returncode == 0 else None
        expect(done.returncode == 0 and len(done.stdout) < 20000 and
               names == ['long.tests:1: "%s"... (400,000 bytes)' % ("a" * 100),
                         'long.tests:2: "%s"... (399,999 bytes)' % ("a" * 100)],
               "long test lines, %s: status %d, %d bytes, %r" % (form, done.returncode, len(done.stdout), names))


def many_test_lines(grade, examples, work):
    """Tens of thousands of tests lines keep a platform's document under
    1 MB: the lines past the first fold into one entry for the public lines
    and one for the hidden, whose points add up to the same score, and the
    hidden lines' strings show nowhere."""
    os.chdir(work)
    public = ["accept " + "a" * (i % 30) + "b" * (i % 30) for i in range(20000)]
    public[15000] = public[17000] = "reject ba"  # equal_ab accepts it: failed, past the fold
    hidden = ["accept " + "a" * (31 + i % 9) + "b" * (31 + i % 9) for i in range(5000)]
    hidden[4000] = "reject ab" + "ba" * 40
    for name, lines in (("public.tests", public), ("hidden.tests", hidden)):
        with open(name, "w") as f:
            f.write("\n".join(lines) + "\n")
    # Lengths 0 and 1 only: equal_ab agrees with a^n b^n there.
    base = [grade, "--reference", os.path.join(examples, "anbn.ctr"), "--tests", "public.tests", "--hidden-tests",
            "hidden.tests", "--max-length", "1", os.path.join(examples, "equal_ab.ctr")]
    book = json.loads(subprocess.run(base + ["--format", "json"], capture_output=True, timeout=120).stdout)
    entry = book["submissions"][0]
    for form, points, maximum in (("gradescope", "score", "max_score"), ("prairielearn", "points", "max_points")):
        done = subprocess.run(base + ["--format", form], capture_output=True, timeout=120)
        tests = json.loads(done.stdout)["tests"]
        listed = [t for t in tests if t["name"].startswith("public.tests:")]
        folded = {t["name"]: t for t in tests if t["name"].startswith("the other ")}
        public_folded = folded.get("the other %s tests lines" % f"{20000 - len(listed):,}", {})
        hidden_folded = folded.get("the other 5,000 hidden tests lines", {})
        shown = public_folded.get("output", "") + public_folded.get("message", "")
        score = sum(t[points] for t in tests)
        expect(done.returncode == 1 and len(done.stdout) < 1 << 20 and len(tests) == 2 + len(listed) + 2 and
               public_folded.get(maximum) == 20000 - len(listed) and hidden_folded.get(maximum) == 5000 and
               hidden_folded.get(points) == 4999 and score == entry["score"] == entry["maximum"] - 3 and
               sum(t[maximum] for t in tests) == entry["maximum"] and 'public.tests:15001: "ba"' in shown and
               "ba" * 40 not in done.stdout.decode(),
               "many tests lines, %s: status %d, %d bytes, %d tests, score %d of %d, %r" %
               (form, done.returncode, len(done.stdout), len(tests), score, entry["maximum"],
                [(t["name"], t[points], t[maximum]) for t in folded.values()]))
    # With 50 steps the reference decides no hidden line but the one it
    # rejects at once: an undecided line folded earns no point.
    bound = base[:-1] + ["--max-steps", "50", base[-1]]
    entry = json.loads(subprocess.run(bound + ["--format", "json"], capture_output=True, timeout=120).stdout)
    entry = entry["submissions"][0]
    for form, points, detail in (("gradescope", "score", "output"), ("prairielearn", "points", "message")):
        tests = json.loads(subprocess.run(bound + ["--format", form], capture_output=True, timeout=120).stdout)["tests"]
        hidden_folded = [t for t in tests if t["name"] == "the other 5,000 hidden tests lines"]
        score = sum(t[points] for t in tests)
        expect(score == entry["score"] and len(hidden_folded) == 1 and hidden_folded[0][points] == 0 and
               hidden_folded[0][detail] == "0 passed, 1 failed, 4,999 undecided",
               "many tests lines past the step bound, %s: score %d of the gradebook's %d, %r" %
               (form, score, entry["score"], hidden_folded))


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as f:
                if entry.isdigit() and int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                    found.append(int(entry))
        except OSError:
            continue
    return found


def write_class(examples, names):
    """The example a^n b^n under each name, SLOW under slow.ctr."""
    with open(os.path.join(examples, "anbn.ctr"), "rb") as f:
        machine = f.read()
    for name in names:
        with open(name, "wb") as f:
            f.write(SLOW if name == "slow.ctr" else machine)


def killed_child(grade, examples, work):
    """The grading of a submission that is killed (by the system, say) costs
    that submission only; those around it are graded."""
    os.chdir(work)
    write_class(examples, ("first.ctr", "slow.ctr", "last.ctr"))
    command = [grade, "--reference", os.path.join(examples, "anbn.ctr"), "--jobs", "2", "--max-steps", ENDLESS_STEPS,
               "--feedback", "killed", "first.ctr", "slow.ctr", "last.ctr"]
    run = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def kill_the_slow_one():
        # The other two are graded in well under a second; what runs after
        # two seconds is the slow one.
        seen = {}
        for _ in range(1000):
            for pid in children_of(run.pid):
                seen.setdefault(pid, time.monotonic())
                if time.monotonic() - seen[pid] > 2:
                    os.kill(pid, signal.SIGKILL)
                    return
            time.sleep(0.01)

    killer = threading.Thread(target=kill_the_slow_one)
    killer.start()
    try:
        out, err = run.communicate(timeout=50)
    except subprocess.TimeoutExpired:
        run.kill()
        out, err = run.communicate()
    finally:
        killer.join()
    expect(run.returncode == 1 and out == (
        b"file,load,score,maximum,passed,failed,undecided,counterexample,errors,warnings,notes,feedback\r\n"
        b"first.ctr,loaded,11,11,11,0,0,,0,0,0,first.ctr.txt\r\nslow.ctr,error,0,11,0,11,0,,0,0,0,slow.ctr.txt\r\n"
        b"last.ctr,loaded,11,11,11,0,0,,0,0,0,last.ctr.txt\r\n")
        and err == b"ctrsim-grade: slow.ctr: grading it was killed by signal 9 (Killed)\n",
        "killed child: status %r, %r, %r" % (run.returncode, out, err))
    with open("killed/slow.ctr.txt", "rb") as f:
        expect(f.read() == b"slow.ctr: 0 of 11 points\n\nGrading stopped: grading it was killed by signal 9 (Killed)\n",
               "killed child: its feedback")


def parent_killed(grade, examples, work):
    """Killing ctrsim-grade ends the gradings it started: a submission that
    runs for minutes does not outlive it."""
    os.chdir(work)
    write_class(examples, ("slow.ctr",))
    run = subprocess.Popen([grade, "--reference", os.path.join(examples, "anbn.ctr"), "--max-steps", ENDLESS_STEPS,
                            "slow.ctr"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    children = []
    for _ in range(500):
        children = children_of(run.pid)
        if children:
            break
        time.sleep(0.01)
    run.kill()
    run.wait(timeout=30)

    def running(pid):
        try:
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except OSError:
            return False

    alive = children
    for _ in range(500):
        alive = [pid for pid in children if running(pid)]
        if not alive:
            break
        time.sleep(0.01)
    expect(children and not alive, "parent killed: grading children %r of %r still running" % (alive, children))


def time_limit(grade, examples, work):
    """A grading past --time-limit is stopped and earns nothing; the others
    are graded whole. A pipe whose end the parent never sees would time every
    one of them out, and this fails on the rows, not by hanging."""
    os.chdir(work)
    names = ("a.ctr", "slow.ctr", "b.ctr", "c.ctr")
    write_class(examples, names)
    started = time.monotonic()
    done = subprocess.run([grade, "--reference", os.path.join(examples, "anbn.ctr"), "--jobs", "2",
                           "--max-steps", ENDLESS_STEPS, "--time-limit", "3", "--format", "json", "--feedback", "fb"]
                          + list(names), capture_output=True, timeout=50)
    took = time.monotonic() - started
    book = json.loads(done.stdout)
    loads = [(s["file"], s["load"], s["score"]) for s in book["submissions"]]
    expect(done.returncode == 1 and loads == [("a.ctr", "loaded", 11), ("slow.ctr", "timed out", 0),
                                              ("b.ctr", "loaded", 11), ("c.ctr", "loaded", 11)] and
           done.stderr == b"ctrsim-grade: slow.ctr: grading it took more than 3 seconds (--time-limit)\n",
           "time limit: status %d, %r, %r" % (done.returncode, loads, done.stderr))
    expect(book["submissions"][1]["message"] == "grading it took more than 3 seconds (--time-limit)" and
           all(item["points"] == 0 for item in book["submissions"][1]["items"]),
           "time limit: the slow submission earned something: %r" % book["submissions"][1])
    # Generous: the limit is three seconds, minutes would be the bound.
    expect(took < 40, "time limit: the grading took %.1f s" % took)
    with open("fb/slow.ctr.txt", "rb") as f:
        expect(b"Grading stopped: grading it took more than 3 seconds" in f.read(), "time limit: the feedback")


def not_regular_files(grade, examples, work):
    """A FIFO no one writes, a folder and a device among the submissions are
    rows that say what they are; nothing waits for them."""
    os.chdir(work)
    write_class(examples, ("a.ctr",))
    os.mkfifo("fifo.ctr")
    os.mkdir("folder.ctr")
    done = subprocess.run([grade, "--reference", os.path.join(examples, "anbn.ctr"), "--format", "json",
                           "--feedback", "fb", "fifo.ctr", "folder.ctr", "/dev/zero", "a.ctr", "missing.ctr"],
                          capture_output=True, timeout=50)
    book = json.loads(done.stdout)
    rows = [(s["load"], s["message"]) for s in book["submissions"]]
    expect(done.returncode == 1 and rows == [
        ("refused", "fifo.ctr is a FIFO, not a regular file"),
        ("refused", "folder.ctr is a folder, not a regular file"),
        ("refused", "/dev/zero is a character device, not a regular file"),
        ("loaded", None),
        ("refused", "Cannot open missing.ctr for reading")], "not regular files: %d, %r" % (done.returncode, rows))
    # Not ctrsim's word: the file was never read as a description.
    with open("fb/fifo.ctr.txt", "rb") as f:
        text = f.read()
    expect(text == b"fifo.ctr cannot be read: 0 of 11 points\n\nfifo.ctr is a FIFO, not a regular file\n",
           "not regular files: the feedback %r" % text)


def unwritable_gradebook(grade, examples, work):
    """A gradebook that cannot be written whole is status 2, whatever the
    format, never a grade: a full device and a pipe closed by its reader."""
    machine = os.path.join(examples, "anbn.ctr")
    for form in ("csv", "json", "gradescope"):
        command = [grade, "--reference", machine, "--format", form, machine]
        with open("/dev/full", "wb") as full:
            done = subprocess.run(command, stdout=full, stderr=subprocess.PIPE, timeout=50)
        expect(done.returncode == 2 and b"cannot write" in done.stderr,
               "%s to /dev/full: status %d, %r" % (form, done.returncode, done.stderr))
    reading, writing = os.pipe()
    os.close(reading)
    try:
        done = subprocess.run([grade, "--reference", machine] + [machine] * 50, stdout=writing,
                              stderr=subprocess.PIPE, timeout=50)
    finally:
        os.close(writing)
    expect(done.returncode == 2 and b"cannot write" in done.stderr,
           "to a closed pipe: status %d, %r" % (done.returncode, done.stderr))


def out_of_memory(grade, examples, work):
    """A submission larger than the memory a grading process may take (a
    sparse file of 1.5 GB) costs its own grading only."""
    os.chdir(work)
    with open("huge.ctr", "wb") as f:
        f.truncate(1500 << 20)
    machine = os.path.join(examples, "anbn.ctr")
    done = subprocess.run([grade, "--reference", machine, "--jobs", "2", machine, "huge.ctr", machine],
                          capture_output=True, timeout=60)
    row = b",loaded,11,11,11,0,0,,0,0,0,\r\n"
    expect(done.returncode == 1 and
           done.stdout.endswith(row + b"huge.ctr,error,0,11,0,11,0,,0,0,0,\r\n" + machine.encode() + row)
           and done.stderr == b"ctrsim-grade: huge.ctr: grading it ran out of memory\n",
           "out of memory: status %d, %r, %r" % (done.returncode, done.stdout[-200:], done.stderr))



def main():
    grade, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The time limit first: when the pool cannot tell that a child ended,
    # every grading runs to that limit, and the checks after it would only wait.
    checks = [time_limit, same_whatever_jobs, feedback_names, spreadsheet_read_back, huge_submissions,
              feedback_is_platform_text, long_feedback_cut, hidden_lines_stay_hidden, long_test_lines, many_test_lines,
              killed_child,
              parent_killed, not_regular_files, unwritable_gradebook]
    # The sanitizers' shadow memory needs more address space than a grading
    # process may take, so they run without the limit.
    if "--sanitized" not in sys.argv[3:]:
        checks.append(out_of_memory)
    for check in checks:
        with tempfile.TemporaryDirectory() as work:
            here = os.getcwd()
            try:
                check(grade, examples, work)
            finally:
                os.chdir(here)
        if check is time_limit and problems:
            break
    print("%d problems" % len(problems) if problems else "all grading checks passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
