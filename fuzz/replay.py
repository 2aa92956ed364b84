"""Runs every fuzzing harness on its seeds (fuzz/seeds.py) and on the
findings kept in fuzz/findings/CAMPAIGN, if any: each run must end with
status 0, no oracle failed and nothing for the sanitizers.

Run as: replay.py HARNESS_DIR
"""
import glob
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import seeds  # noqa: E402

HARNESSES = {"compare": seeds.compare_seeds, "glue": seeds.glue_seeds, "tests_file": seeds.tests_seeds,
             "grade": seeds.grade_seeds}


def main():
    harness_dir = os.path.abspath(sys.argv[1])
    runs = failed = 0
    with tempfile.TemporaryDirectory() as work:
        for name, make in sorted(HARNESSES.items()):
            seeds.write(os.path.join(work, name), make())
            inputs = sorted(glob.glob(os.path.join(work, name, "*")))
            inputs += sorted(glob.glob(os.path.join(HERE, "findings", name, "*")))
            for path in inputs:
                done = subprocess.run([os.path.join(harness_dir, "fuzz_" + name), path], capture_output=True,
                                      timeout=60)
                runs += 1
                if done.returncode != 0:
                    failed += 1
                    print("FAIL %s on %s (status %d)\n%s" % (name, os.path.basename(path), done.returncode,
                                                             done.stderr.decode("latin-1")[-2000:]))
    print("%d runs, %d failed" % (runs, failed))
    return 1 if failed or not runs else 0


if __name__ == "__main__":
    sys.exit(main())
