"""Long work: KeyboardInterrupt stops it, and other threads go on meanwhile."""

import os
import subprocess
import sys
import threading
import time

import pytest

from conftest import GROWING_AFTER_INPUT, ROOT

# Each would go on for minutes: c1 poured into c2 and back with one more, to
# the largest step bound; the comparison of a machine with itself where
# every string is undecided, 8191 strings each run to the bound.
WORK = {
    "run": "m.run('', max_steps=2**64 - 1)",
    "comparison": "m.compare(m, max_length=12, max_steps=10**10)",
}

# Raises KeyboardInterrupt into the main thread 0.3 s into the work, as
# Ctrl-C does; then shows that the machine still runs.
SCRIPT = """
import _thread, threading, ctrsim
m = ctrsim.Machine({machine!r})
threading.Timer(0.3, _thread.interrupt_main).start()
try:
    {work}
    print("the work ended")
except KeyboardInterrupt:
    print("interrupted")
print(m.run("ab", max_steps=1000).outcome)
"""


@pytest.mark.parametrize("kind", sorted(WORK))
def test_keyboard_interrupt_stops_long_work(kind):
    script = SCRIPT.format(machine=GROWING_AFTER_INPUT, work=WORK[kind])
    env = {**os.environ, "PYTHONPATH": os.environ.get("PYTHONPATH", str(ROOT / "build" / "python"))}
    try:
        done = subprocess.run([sys.executable, "-c", script], capture_output=True, timeout=60, env=env)
    except subprocess.TimeoutExpired:
        pytest.fail(f"the {kind} went on for a minute after KeyboardInterrupt")
    assert done.returncode == 0, done.stderr
    assert done.stdout.decode().splitlines() == ["interrupted", "UNKNOWN"]


def test_other_threads_run_during_a_comparison(ctrsim):
    m = ctrsim.Machine(GROWING_AFTER_INPUT)
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.01)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        assert m.compare(m, max_length=6, max_steps=10**10) is None
    finally:
        done.set()
        ticker.join(timeout=10)
    # With the GIL held all along, the ticker would tick once or twice.
    assert len(ticks) > 5
