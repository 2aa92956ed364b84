"""Long work: KeyboardInterrupt stops it, and other threads go on meanwhile."""

import _thread
import threading
import time

import pytest

from conftest import GROWING_AFTER_INPUT

# Against itself every string is undecided, each run to the step bound: the
# comparison goes through all 2047 strings, some 20 ms each.
LONG = {"max_length": 10, "max_steps": 10**10}
GROWING_ALONE = "(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#g, +, =)\n(#g, , *, >) -> (#g, +, -)\n(#g, , *, =) -> (#, =, =)\n"


def interrupted(work, after=0.3):
    """Runs work() with a KeyboardInterrupt raised into this thread after
    `after` seconds, and expects it to stop work()."""
    timer = threading.Timer(after, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            work()
    finally:
        timer.cancel()
        timer.join()


# Each stops by the interrupt, long before it would end on its own.
WORK = {
    "comparison": lambda ctrsim, m: m.compare(m, **LONG),
    "run": lambda ctrsim, m: ctrsim.Machine(GROWING_ALONE).run("", max_steps=10**18),
}


@pytest.mark.parametrize("kind", sorted(WORK))
def test_keyboard_interrupt_stops_long_work(ctrsim, kind):
    m = ctrsim.Machine(GROWING_AFTER_INPUT)
    interrupted(lambda: WORK[kind](ctrsim, m))
    # The machine is whole afterwards.
    assert m.run("ab", max_steps=1000).outcome == "UNKNOWN"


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
