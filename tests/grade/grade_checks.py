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


def killed_child(grade, examples, work):
    """The grading of a submission that never finishes reading (a pipe that
    no one writes) is killed; the submissions around it are graded."""
    os.chdir(work)
    machine = os.path.join(examples, "anbn.ctr")
    os.mkfifo("stuck.ctr")
    command = [grade, "--reference", machine, "--jobs", "2", "--feedback", "killed", "first.ctr", "stuck.ctr",
               "last.ctr"]
    for name in ("first.ctr", "last.ctr"):
        with open(name, "wb") as f:
            f.write(open(machine, "rb").read())
    run = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    stuck = os.path.abspath("stuck.ctr")

    def parent_of(pid):
        with open("/proc/%s/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])

    def kill_the_reader():
        writer = os.open(stuck, os.O_WRONLY)  # once the reader has it open, it waits in read
        for _ in range(500):
            for pid in os.listdir("/proc"):
                try:
                    if pid.isdigit() and parent_of(pid) == run.pid and any(os.readlink("/proc/%s/fd/%s" % (pid, fd)) == stuck
                                             for fd in os.listdir("/proc/%s/fd" % pid)):
                        os.kill(int(pid), signal.SIGKILL)
                        os.close(writer)
                        return
                except OSError:
                    continue
            time.sleep(0.01)
        os.close(writer)

    killer = threading.Thread(target=kill_the_reader)
    killer.start()
    try:
        out, err = run.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        run.kill()
        out, err = run.communicate()
    finally:
        killer.join()
    expect(run.returncode == 1 and out == (
        b"file,load,score,maximum,passed,failed,undecided,counterexample,diagnostics\r\n"
        b"first.ctr,loaded,11,11,11,0,0,,0\r\nstuck.ctr,error,0,11,0,11,0,,0\r\nlast.ctr,loaded,11,11,11,0,0,,0\r\n")
        and err == b"ctrsim-grade: stuck.ctr: grading it was killed by signal 9 (Killed)\n",
        "killed child: status %r, %r, %r" % (run.returncode, out, err))
    with open("killed/stuck.ctr.txt", "rb") as f:
        expect(f.read() == b"stuck.ctr: 0 of 11 points\n\nGrading stopped: grading it was killed by signal 9 (Killed)\n",
               "killed child: its feedback")


def parent_killed(grade, examples, work):
    """Killing ctrsim-grade ends the gradings it started: a submission stuck
    in a read (a pipe that no one writes) does not outlive it."""
    os.chdir(work)
    os.mkfifo("stuck.ctr")
    stuck = os.path.abspath("stuck.ctr")
    run = subprocess.Popen([grade, "--reference", os.path.join(examples, "anbn.ctr"), "stuck.ctr"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def readers():
        found = []
        for pid in os.listdir("/proc"):
            try:
                if pid.isdigit() and any(os.readlink("/proc/%s/fd/%s" % (pid, fd)) == stuck
                                         for fd in os.listdir("/proc/%s/fd" % pid)):
                    found.append(int(pid))
            except OSError:
                continue
        return found

    writer = os.open(stuck, os.O_WRONLY)  # returns once the grading child has it open
    try:
        children = [pid for pid in readers() if pid not in (run.pid, os.getpid())]
        run.kill()
        run.wait(timeout=30)
        for _ in range(500):
            if not any(pid in readers() for pid in children):
                break
            time.sleep(0.01)
        expect(children and not any(pid in readers() for pid in children),
               "parent killed: grading children %r still running" % children)
    finally:
        os.close(writer)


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
    checks = [same_whatever_jobs, feedback_names, killed_child, parent_killed]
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
    for p in problems:
        print("FAIL " + p)
    print("%d problems" % len(problems) if problems else "all grading checks passed")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
