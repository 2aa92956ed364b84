"""Traces: byte for byte what ctrsim prints, lazily."""

import os
import subprocess
import sys

import pytest

from conftest import EXAMPLE_NAMES, ROOT, example, example_strings, program


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_trace_of_every_example_string_is_ctrsim_s(ctrsim, name):
    m = ctrsim.Machine.from_file(example(name))
    strings = example_strings(name)
    status, out, _ = program("ctrsim", example(name), input=b"".join(s + b"\n" for s in strings))
    assert status == 0
    traced = "".join("".join(m.trace(s)) for s in strings) + "\n"
    assert traced.encode("utf-8", "surrogateescape") == out


# Lines as ctrsim's input reads them: in pieces of 128 bytes, cut at a
# newline or a zero byte; bytes that are not UTF-8 and blanks kept as they are.
ODD_LINES = {
    "empty": b"",
    "exactly 128 bytes, then an empty piece": b"a" * 64 + b"b" * 64,
    "300 bytes in three pieces": b"a" * 150 + b"b" * 150,
    "two lines": b"ab\naabb",
    "a zero byte ends the piece": b"aa\x00bb",
    "a byte that is not UTF-8": b"a\xffb",
    "wider than the 20 columns of unread input": b"a" * 30 + b"b" * 30,
    "a carriage return": b"ab\r",
}


@pytest.mark.parametrize("case", sorted(ODD_LINES))
def test_trace_of_odd_lines_is_ctrsim_s(ctrsim, case):
    line = ODD_LINES[case]
    m = ctrsim.Machine.from_file(example("anbn"))
    _, out, _ = program("ctrsim", example("anbn"), input=line + b"\n")
    as_bytes = "".join(m.trace(line)).encode("utf-8", "surrogateescape") + b"\n"
    assert as_bytes == out
    assert "".join(m.trace(line.decode("utf-8", "surrogateescape"))).encode("utf-8", "surrogateescape") + b"\n" == out


def test_every_line_ends_with_its_newline_and_the_verdict_comes_last(ctrsim):
    lines = list(ctrsim.Machine.from_file(example("anbn")).trace("aab"))
    assert all(line.endswith("\n") and line.count("\n") == 1 for line in lines)
    assert lines[-1] == "----REJECT\n"
    assert len(lines) == 5


LAZY = """
import itertools, resource, sys
import ctrsim
m = ctrsim.Machine("(#, , *, *) -> (#, +, =)\\n")
lines = m.trace("")
first = next(lines)
for line in itertools.islice(lines, 2_999_999):
    pass
print(first, end="")
print(line, end="")
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


def test_trace_of_a_run_that_never_halts_is_read_line_by_line(tmp_path):
    # In a process of its own, bounded in time and memory: a trace made whole
    # before its first line would never end, or would run out of memory.
    done = subprocess.run(
        [sys.executable, "-c", LAZY],
        capture_output=True,
        timeout=120,
        env={"PYTHONPATH": str(ROOT / "build" / "python"), **os.environ},
        preexec_fn=_limit_memory,
    )
    assert done.returncode == 0, done.stderr
    first, last, peak_kib = done.stdout.decode().splitlines()
    assert first == "               #,                     ,   0,   0"
    assert last == "               #,                     , 2999999,   0"
    assert int(peak_kib) < 200_000


def _limit_memory():
    import resource

    resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
