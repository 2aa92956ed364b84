"""Checks of ctrsim-grade that its gradebook cannot show byte for byte in a
golden case: the same gradebook and feedback whatever --jobs is; feedback
file names that stay inside the folder; a grading process that is killed,
or that runs out of memory, costs its own submission only.

Run as: grade_checks.py CTRSIM_GRADE EXAMPLES_DIR [--sanitized]
"""
import csv
import filecmp
import io
import json
import os
import random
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
    expect(len(rows) == 61 and all(len(row) == 9 for row in rows), "csv: %d rows read back" % len(rows))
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


def feedback_names(grade, examples, work):
    """Submission paths that would lead out of the folder, hidden names, two
    paths that give one name, and a link planted in the folder."""
    os.makedirs(os.path.join(work, "names", "sub"))
    os.chdir(os.path.join(work, "names"))
    machine = os.path.join(examples, "anbn.ctr")
    paths = {"../names/sub/../up.ctr": "names_sub_.._up.ctr.txt", "..hidden.ctr": "hidden.ctr.txt",
             "sub/a b.ctr": "sub_a_b.ctr.txt", "sub_a b.ctr": "sub_a_b.ctr-2.txt", "/dev/null": "dev_null.txt"}
    for path in paths:
        if path != "/dev/null":
            with open(path, "wb") as f:
                f.write(b"(#, a, *, =) -> (#, +, =)\n")
    done = subprocess.run([grade, "--reference", machine, "--feedback", "fb"] + list(paths), capture_output=True,
                          timeout=60)
    expect(done.returncode == 1 and sorted(os.listdir("fb")) == sorted(paths.values()),
           "feedback names: status %d, %r, %r" % (done.returncode, sorted(os.listdir("fb")), done.stderr))
    with open("fb/hidden.ctr.txt", "rb") as f:
        expect(f.read().startswith(b"..hidden.ctr: 6 of 11 points\n"), "feedback names: the file's text")
    # A link where a feedback file goes is not followed.
    os.remove("fb/hidden.ctr.txt")
    os.symlink(os.path.join(work, "names", "outside.txt"), "fb/hidden.ctr.txt")
    done = subprocess.run([grade, "--reference", machine, "--feedback", "fb", "..hidden.ctr"], capture_output=True,
                          timeout=60)
    expect(done.returncode == 2 and not os.path.exists("outside.txt") and
           done.stderr.startswith(b"ctrsim-grade: cannot write fb/hidden.ctr.txt: "),
           "feedback through a link: status %d, %r" % (done.returncode, done.stderr))


# a^n b^n, then, once the b's have paid back every a, a counter moved back
# and forth, one more each round: no loop proof, and with a step bound of
# 10^19 minutes of strides before the bound.
SLOW = (b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
        b"(#b, , =, =) -> (#u, =, =)\n(#u, , >, *) -> (#u, -, +)\n(#u, , =, *) -> (#d, =, +)\n"
        b"(#d, , *, >) -> (#d, +, -)\n(#d, , *, =) -> (#u, =, =)\n")
ENDLESS_STEPS = "10000000000000000000"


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
        b"file,load,score,maximum,passed,failed,undecided,counterexample,diagnostics\r\n"
        b"first.ctr,loaded,11,11,11,0,0,,0\r\nslow.ctr,error,0,11,0,11,0,,0\r\nlast.ctr,loaded,11,11,11,0,0,,0\r\n")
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
                           "fifo.ctr", "folder.ctr", "/dev/zero", "a.ctr", "missing.ctr"],
                          capture_output=True, timeout=50)
    book = json.loads(done.stdout)
    rows = [(s["load"], s["message"]) for s in book["submissions"]]
    expect(done.returncode == 1 and rows == [
        ("refused", "fifo.ctr is a FIFO, not a regular file"),
        ("refused", "folder.ctr is a folder, not a regular file"),
        ("refused", "/dev/zero is a character device, not a regular file"),
        ("loaded", None),
        ("refused", "Cannot open missing.ctr for reading")], "not regular files: %d, %r" % (done.returncode, rows))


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
    row = b",loaded,11,11,11,0,0,,0\r\n"
    expect(done.returncode == 1 and done.stdout.endswith(row + b"huge.ctr,error,0,11,0,11,0,,0\r\n" + machine.encode() + row)
           and done.stderr == b"ctrsim-grade: huge.ctr: grading it ran out of memory\n",
           "out of memory: status %d, %r, %r" % (done.returncode, done.stdout[-200:], done.stderr))


def main():
    grade, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # The time limit first: when the pool cannot tell that a child ended,
    # every grading runs to that limit, and the checks after it would only wait.
    checks = [time_limit, same_whatever_jobs, feedback_names, killed_child, parent_killed, not_regular_files,
              unwritable_gradebook]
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
