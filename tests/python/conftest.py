"""What the tests of the Python module share: where the programs and the
examples are, and the programs run with a time bound, their output kept."""

import json
import os
import pathlib
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"
# The programs built with the module (the preset python puts them in build/python/bin).
BIN = pathlib.Path(os.environ.get("CTRSIM_BIN", ROOT / "build" / "python" / "bin"))

# Every example machine and the strings of its input file.
EXAMPLE_NAMES = sorted(p.stem for p in EXAMPLES.glob("*.ctr"))


# Reads its input, then pours c1 into c2 and back with one more, for ever,
# never in the same configuration twice: each string runs to the step bound
# unless a closed set is looked for.
GROWING_AFTER_INPUT = (
    "(#, a, *, *) -> (#, =, =)\n(#, b, *, *) -> (#, =, =)\n(#, , >, *) -> (#, -, +)\n"
    "(#, , =, *) -> (#g, +, =)\n(#g, , *, >) -> (#g, +, -)\n(#g, , *, =) -> (#, =, =)\n"
)


def program(name, *args, input=b"", timeout=120):
    """Runs one of the programs; returns (status, stdout, stderr) as bytes."""
    done = subprocess.run(
        [str(BIN / name), *map(str, args)], input=input, capture_output=True, timeout=timeout
    )
    return done.returncode, done.stdout, done.stderr


def example(name):
    return EXAMPLES / f"{name}.ctr"


def example_strings(name):
    """The lines of examples/NAME.txt, as ctrsim reads them."""
    lines = (EXAMPLES / f"{name}.txt").read_bytes().split(b"\n")
    return lines[:-1] if lines[-1] == b"" else lines


def check_json(description, lines, tmp_path, max_steps=1_000_000):
    """ctrsim-check --format json on a tests file of `lines` (bytes each)."""
    tests = tmp_path / "cases.tests"
    tests.write_bytes(b"".join(line + b"\n" for line in lines))
    status, out, err = program(
        "ctrsim-check", description, tests, "--format", "json", "--max-steps", max_steps
    )
    assert status in (0, 1), err
    return json.loads(out)


@pytest.fixture(scope="session")
def ctrsim():
    import ctrsim as module

    return module
