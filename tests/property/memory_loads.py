"""Every golden description, example and fuzz seed loads from memory exactly
as from its file: the same listings, cautions, failure message and status.

Run as: memory_loads.py LOAD_PROBE PROJECT_DIR
"""
import glob
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
from golden import load_cases  # noqa: E402


def main():
    probe, root = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as work:
        paths = []
        for case_file in sorted(glob.glob(os.path.join(root, "tests", "golden", "cases_*.py"))):
            for i, c in enumerate(load_cases(case_file)):
                path = os.path.join(work, "%s-%d.ctr" % (os.path.basename(case_file)[:-3], i))
                with open(path, "wb") as f:
                    f.write(c["desc"])
                paths.append(path)
        paths += sorted(glob.glob(os.path.join(root, "examples", "*.ctr")))
        paths += sorted(glob.glob(os.path.join(root, "fuzz", "corpus", "load", "*")))
        done = subprocess.run([probe] + paths, capture_output=True, text=True)
        print(done.stdout, end="")
        return done.returncode


if __name__ == "__main__":
    sys.exit(main())
