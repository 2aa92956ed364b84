#!/usr/bin/env python3
"""The course kit's tool: makes, from an exercise's folder, its link for the
page, its Gradescope autograder zip and its PrairieLearn question.

An exercise folder holds statement.md (its first line is the title),
reference.ctr, second_solution.ctr, public.tests, hidden.tests,
grade_options (one argument of ctrsim-grade a line: --alphabet and
--max-length, and --max-steps when the default will not do) and link.txt,
the page's exercise link as this tool makes it.

The link is the fragment the page's "Make exercise link" writes (see
web/src/share.js): the statement, the machine the student starts from, an
input string, the public tests, and instead of the reference machine its
outcome on every string over the alphabet up to --max-length, two bits a
string. The hidden tests and the reference's text are not in it.
"""
import argparse
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
import uuid
import zlib
from base64 import urlsafe_b64decode, urlsafe_b64encode
from html import escape

HERE = os.path.dirname(os.path.realpath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
PRAIRIELEARN = os.path.join(REPOSITORY, "graders", "prairielearn", "question")
MAKE_ZIP = os.path.join(REPOSITORY, "graders", "gradescope", "make_zip")
PREFIX = "#x="
OUTCOMES = {"ACCEPT": 0, "REJECT": 1, "LOOP": 2, "UNKNOWN": 3}
DEFAULT_STEPS = 1000000  # the page's step bound, and ctrsim-grade's
MAX_TABLE_STRINGS = 1 << 20  # the most strings the page takes in a table
TIMEOUT = 120
START = ("// {title}\n"
         "// Your machine, one transition a line:\n"
         "// (state, symbol, c1 test, c2 test) -> (state, c1 action, c2 action)\n")


class Refusal(Exception):
    pass


def read(folder, name):
    try:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            return f.read()
    except OSError as e:
        raise Refusal("%s: cannot read %s: %s" % (folder, name, e.strerror))


def options(folder):
    """grade_options as a list, and the alphabet, longest string and step
    bound they give."""
    lines = [line.strip() for line in read(folder, "grade_options").splitlines() if line.strip()]
    values = dict(line.split("=", 1) for line in lines if "=" in line)
    if "--alphabet" not in values or "--max-length" not in values:
        raise Refusal("%s: grade_options needs --alphabet=CHARS and --max-length=N" % folder)
    alphabet = "".join(sorted(set(values["--alphabet"])))
    if not alphabet or any(not "\x21" <= c <= "\x7e" for c in alphabet):
        raise Refusal("%s: the alphabet %r is not of printable ASCII symbols" % (folder, values["--alphabet"]))
    try:
        return lines, alphabet, int(values["--max-length"]), int(values.get("--max-steps", DEFAULT_STEPS))
    except ValueError:
        raise Refusal("%s: --max-length and --max-steps in grade_options are whole numbers" % folder)


def strings(alphabet, length):
    """Every string over alphabet up to length, shortest first, then in the
    order of the bytes: the order of the page's tables."""
    level = [""]
    for _ in range(length + 1):
        yield from level
        level = [s + c for s in level for c in alphabet]


def tests_line(string):
    if string[:1] in ('"', " ", "\t"):
        string = '"%s"' % string.replace("\\", "\\\\").replace('"', '\\"')
    return "accept %s\n" % string if string else "accept\n"


def find_program(name, bin_dir):
    if bin_dir:
        return os.path.join(bin_dir, name)
    found = shutil.which(name)
    if found:
        return found
    built = sorted(glob.glob(os.path.join(REPOSITORY, "build", "*", name)), key=os.path.getmtime, reverse=True)
    if built:
        return built[0]
    raise Refusal("no %s on the PATH nor in %s/build/*/: build one with `cmake --workflow --preset release`"
                  % (name, REPOSITORY))


def outcome_table(folder, alphabet, length, steps, ctrsim_check):
    """The reference's outcome on every string, one number a string. Every
    string must be decided, ACCEPT or REJECT: a student's page has nothing
    to compare with where the reference loops or reaches the step bound."""
    all_strings = list(strings(alphabet, length))
    if len(all_strings) > MAX_TABLE_STRINGS:
        raise Refusal("%s: %d strings up to length %d, over the page's %d" % (folder, len(all_strings), length,
                                                                          MAX_TABLE_STRINGS))
    with tempfile.NamedTemporaryFile("w", suffix=".tests") as tests:
        tests.write("".join(tests_line(s) for s in all_strings))
        tests.flush()
        done = subprocess.run([ctrsim_check, os.path.join(folder, "reference.ctr"), tests.name, "--format", "json",
                               "--max-steps", str(steps)], capture_output=True, text=True, timeout=TIMEOUT)
    if done.returncode not in (0, 1):
        raise Refusal("%s: ctrsim-check ended with status %d: %s" % (folder, done.returncode, done.stderr))
    cases = json.loads(done.stdout)["cases"]
    table = []
    for string, case in zip(all_strings, cases):
        if case["outcome"] not in ("ACCEPT", "REJECT"):
            raise Refusal("%s: the reference leaves %r undecided (%s)" % (folder, string, case["outcome"]))
        table.append(OUTCOMES[case["outcome"]])
    if len(table) != len(all_strings):
        raise Refusal("%s: ctrsim-check graded %d of %d strings" % (folder, len(table), len(all_strings)))
    return table


def exercise(folder, bin_dir=None):
    """The fields of the folder's link, with `outcomes` one number a string."""
    _, alphabet, length, steps = options(folder)
    statement = read(folder, "statement.md")
    public = read(folder, "public.tests")
    accepted = [line.split(None, 1)[1] for line in public.splitlines()
                if line.startswith("accept ") and not line.startswith('accept "')]
    return {
        "alphabet": alphabet, "maxLength": length, "maxSteps": steps,
        "statement": statement, "description": START.format(title=statement.splitlines()[0]),
        "input": accepted[0] if accepted else "", "tests": public,
        "outcomes": outcome_table(folder, alphabet, length, steps, find_program("ctrsim-check", bin_dir)),
    }


def encode(fields):
    """The fragment, as share.js's encodeExercise makes it: deflated, the
    JSON's length in 4 bytes (big-endian), the JSON, then the outcomes four
    to a byte, the first in the lowest bits; in base64url without padding."""
    head = {key: fields[key] for key in ("alphabet", "maxLength", "maxSteps", "statement", "description", "input",
                                         "tests")}
    head = json.dumps(head, ensure_ascii=False, separators=(",", ":")).encode()
    table = bytearray((len(fields["outcomes"]) + 3) // 4)
    for i, outcome in enumerate(fields["outcomes"]):
        table[i >> 2] |= (outcome & 3) << ((i & 3) * 2)
    deflate = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15)
    data = deflate.compress(len(head).to_bytes(4, "big") + head + bytes(table)) + deflate.flush()
    return PREFIX + urlsafe_b64encode(data).decode().rstrip("=")


def decode(fragment):
    """The fields of a fragment made by encode (or by the page), for checks."""
    if not fragment.startswith(PREFIX):
        raise Refusal("not an exercise link: %r" % fragment[:20])
    text = fragment[len(PREFIX):]
    data = zlib.decompress(urlsafe_b64decode(text + "=" * (-len(text) % 4)), -15)
    size = int.from_bytes(data[:4], "big")
    fields = json.loads(data[4:4 + size].decode())
    table = data[4 + size:]
    count = sum(1 for _ in strings(fields["alphabet"], fields["maxLength"]))
    if len(table) != (count + 3) // 4:
        raise Refusal("the table holds %d bytes for %d strings" % (len(table), count))
    fields["outcomes"] = [(table[i >> 2] >> ((i & 3) * 2)) & 3 for i in range(count)]
    return fields


def question(folder, output, image=None):
    """A PrairieLearn question folder: the shipped question of
    graders/prairielearn with this exercise's title, statement, reference,
    tests and options, and a uuid made from the folder's name, the same
    each time."""
    title = read(folder, "statement.md").splitlines()[0]
    with open(os.path.join(PRAIRIELEARN, "info.json")) as f:
        info = json.load(f)
    info["title"] = title
    if image:
        info["externalGradingOptions"]["image"] = image
    info["uuid"] = str(uuid.uuid5(uuid.NAMESPACE_URL, "ctrsim/exercises/" + os.path.basename(os.path.abspath(folder))))
    with open(os.path.join(PRAIRIELEARN, "question.html")) as f:
        html = f.read()
    start, end = html.index("<pl-question-panel>"), html.index("</pl-question-panel>")
    paragraphs = read(folder, "statement.md").split("\n\n")[1:]
    panel = "".join("  <p>%s</p>\n" % escape(p.strip()).replace("\n", "<br>\n  ") for p in paragraphs)
    panel += "  <p>Upload it as <code>machine.ctr</code>.</p>\n"
    os.makedirs(os.path.join(output, "tests"), exist_ok=True)
    with open(os.path.join(output, "info.json"), "w") as f:
        json.dump(info, f, indent=2)
        f.write("\n")
    with open(os.path.join(output, "question.html"), "w") as f:
        f.write(html[:start] + "<pl-question-panel>\n" + panel + html[end:])
    for name, packed in (("reference.ctr", "reference.ctr"), ("public.tests", "tests.txt"),
                         ("hidden.tests", "hidden_tests.txt"), ("grade_options", "grade_options")):
        shutil.copy(os.path.join(folder, name), os.path.join(output, "tests", packed))


def make_zip(folder, output):
    """The Gradescope autograder zip, by graders/gradescope/make_zip, which
    grades the reference against itself first. Answers its status and
    output."""
    lines, _, _, _ = options(folder)
    arguments = [MAKE_ZIP, os.path.join(folder, "reference.ctr"), "--tests", os.path.join(folder, "public.tests"),
                 "--hidden-tests", os.path.join(folder, "hidden.tests")]
    arguments += ["--option=" + line for line in lines] + ["-o", output]
    done = subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT)
    return done.returncode, done.stdout + done.stderr


def folders(given):
    if given:
        return given
    return sorted(os.path.join(HERE, d) for d in os.listdir(HERE)
                  if os.path.isfile(os.path.join(HERE, d, "reference.ctr")))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", help="the folder of ctrsim-check (default: the PATH, then build/*/)")
    commands = parser.add_subparsers(dest="command", required=True)
    link = commands.add_parser("link", help="print each folder's link (all exercises when none is given)")
    link.add_argument("--page", default="", help="the page's address, put before the fragment")
    link.add_argument("folder", nargs="*")
    write = commands.add_parser("write-links", help="write each folder's link.txt")
    write.add_argument("folder", nargs="*")
    check = commands.add_parser("check-links", help="compare each folder's link.txt with the link made now")
    check.add_argument("folder", nargs="*")
    zip_command = commands.add_parser("zip", help="make the Gradescope autograder zip of a folder")
    zip_command.add_argument("folder")
    zip_command.add_argument("-o", "--output", required=True)
    pl = commands.add_parser("question", help="make the PrairieLearn question folder of a folder")
    pl.add_argument("folder")
    pl.add_argument("-o", "--output", required=True)
    pl.add_argument("--image", help="the grader's image (default: the placeholder of graders/prairielearn)")
    args = parser.parse_args()
    try:
        if args.command == "zip":
            status, said = make_zip(args.folder, args.output)
            print(said, end="")
            return status
        if args.command == "question":
            question(args.folder, args.output, args.image)
            print("wrote %s: copy it into the course's questions/" % args.output)
            return 0
        stale = 0
        for folder in folders(args.folder):
            fragment = encode(exercise(folder, args.bin))
            if args.command == "link":
                print(args.page + fragment)
            elif args.command == "write-links":
                with open(os.path.join(folder, "link.txt"), "w") as f:
                    f.write(fragment + "\n")
            elif read(folder, "link.txt").strip() != fragment:
                print("%s: link.txt is not the link its files make: run kit.py write-links" % folder)
                stale += 1
        return 1 if stale else 0
    except Refusal as e:
        print("kit.py: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
