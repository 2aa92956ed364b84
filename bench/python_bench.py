"""Short runs from Python: the module's Machine.run against one subprocess of
ctrsim-check a string, as a script that calls the program would do it, and
against one ctrsim-check over a tests file of all the strings. Prints the
figures; asserts nothing about time.

Run as: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [COUNT] [BIN]
(COUNT strings, 100000 by default; BIN the folder of ctrsim-check,
build/python/bin by default). The strings are those of examples/anbn.txt,
over and over; every outcome is checked to be the same both ways.
"""
import os
import pathlib
import subprocess
import sys
import tempfile
import time

import ctrsim

ROOT = pathlib.Path(__file__).resolve().parents[1]
MACHINE = ROOT / "examples" / "anbn.ctr"


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100_000
    check = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else ROOT / "build" / "python" / "bin") / "ctrsim-check"
    lines = [line for line in (ROOT / "examples" / "anbn.txt").read_text().splitlines()]
    strings = [lines[i % len(lines)] for i in range(count)]

    began = time.perf_counter()
    m = ctrsim.Machine.from_file(MACHINE)
    outcomes = [m.run(s).outcome for s in strings]
    module_seconds = time.perf_counter() - began

    with tempfile.TemporaryDirectory() as folder:
        # One file a string, each graded by a process of its own.
        paths = {}
        for s in lines:
            path = pathlib.Path(folder) / f"{len(paths)}.tests"
            path.write_text(f'accept "{s}"\n')
            paths[s] = path
        began = time.perf_counter()
        called = []
        for s in strings:
            done = subprocess.run([check, MACHINE, paths[s]], capture_output=True, timeout=60)
            called.append("ACCEPT" if done.returncode == 0 else "REJECT")
        process_seconds = time.perf_counter() - began

        every = pathlib.Path(folder) / "all.tests"
        every.write_text("".join(f'accept "{s}"\n' for s in strings))
        began = time.perf_counter()
        done = subprocess.run([check, MACHINE, every], capture_output=True, timeout=600)
        list_seconds = time.perf_counter() - began

    assert [o if o == "ACCEPT" else "REJECT" for o in outcomes] == called
    failed = int(done.stdout.decode().splitlines()[-1].split(" passed, ")[1].split()[0])
    assert failed == sum(o != "ACCEPT" for o in outcomes)
    print(f"{count} short runs of examples/anbn.ctr (the strings of examples/anbn.txt):")
    print(f"  Machine.run in one interpreter:          {module_seconds:8.3f} s  {module_seconds / count * 1e6:8.2f} us a run")
    print(f"  a subprocess of ctrsim-check a string:   {process_seconds:8.3f} s  {process_seconds / count * 1e6:8.2f} us a run")
    print(f"  one ctrsim-check on a list of them all:  {list_seconds:8.3f} s  {list_seconds / count * 1e6:8.2f} us a run")
    print(f"  the module against a process a string:   {process_seconds / module_seconds:8.0f} times faster")
    print(f"load average {os.getloadavg()[0]:.1f}, {os.cpu_count()} logical CPUs")


if __name__ == "__main__":
    main()
