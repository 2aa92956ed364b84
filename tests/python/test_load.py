"""Loading: what a description holds, and what is said of one that does
not load, against ctrsim's message and ctrsim-check's diagnostics."""

import json

import pytest

from conftest import EXAMPLE_NAMES, example, program

BROKEN = {
    "a symbol of two characters": b"(#, a, *, =) -> (#, +, =)\n(#, bb, >, =) -> (#b, -, =)\n",
    "a missing parenthesis": b"(#, a, *, = -> (#, +, =)\n",
    "two lines that can both fire": b"(#, a, *, =) -> (#, +, =)\n(#, a, >, *) -> (#, -, =)\n",
    "a blank line": b"(#, a, *, =) -> (#, +, =)\n\n(#, b, >, =) -> (#, -, =)\n",
    "no start state": b"(#x, a, *, =) -> (#x, +, =)\n",
    "a carriage return": b"(#, a, *, =) -> (#, +, =)\r\n",
    "nothing at all": b"",
}


@pytest.mark.parametrize("case", sorted(BROKEN))
def test_refused_description_says_what_ctrsim_and_ctrsim_lint_say(ctrsim, case, tmp_path):
    path = tmp_path / "broken.ctr"
    path.write_bytes(BROKEN[case])
    status, _, err = program("ctrsim", path)
    assert status == 1
    tests = tmp_path / "empty.tests"
    tests.write_bytes(b"")
    _, out, _ = program("ctrsim-check", path, tests, "--format", "json")
    [refused] = json.loads(out)["refused"]
    expected = [(d["line"], d["column"], d["severity"], d["message"]) for d in refused["diagnostics"]]
    for load in (lambda: ctrsim.Machine(BROKEN[case]), lambda: ctrsim.Machine.from_file(path)):
        with pytest.raises(ctrsim.LoadError) as caught:
            load()
        assert str(caught.value) == err.decode().rstrip("\n")
        got = [(d.line, d.column, d.severity, d.message) for d in caught.value.diagnostics]
        assert got == expected
        assert any(d.severity == "error" for d in caught.value.diagnostics)


def test_a_file_that_cannot_be_read_is_an_os_error(ctrsim, tmp_path):
    with pytest.raises(FileNotFoundError):
        ctrsim.Machine.from_file(tmp_path / "missing.ctr")


def verbose_listing(name):
    """ctrsim -v's listing of states and transitions, before the first prompt."""
    status, out, _ = program("ctrsim", "-v", example(name))
    assert status == 0
    return out.decode().split("Enter a string")[0]


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_states_and_transitions_are_those_ctrsim_lists(ctrsim, name):
    m = ctrsim.Machine.from_file(example(name))
    listing = verbose_listing(name)
    states_part, transitions_part = listing.split("Transitions:\n")
    listed_states = [line.split(", ", 1)[1].split()[0] for line in states_part.splitlines()[1:]]
    assert m.states == listed_states
    number = {s: i for i, s in enumerate(m.states)}
    listed = [line.strip() for line in transitions_part.splitlines() if line.startswith("    (")]
    # ctrsim lists them by state, in file order within a state.
    by_state = sorted(m.transitions, key=lambda t: number[t.source])
    assert [
        f"(#{number[t.source]},{t.symbol or ' '},{t.cond1},{t.cond2}) -> (#{number[t.target]},{t.action1},{t.action2})"
        for t in by_state
    ] == listed
    lines = example(name).read_text().splitlines()
    for t in m.transitions:
        assert lines[t.line - 1].lstrip().startswith(f"({t.source}, {t.symbol}"), t


def test_alphabet_is_the_symbols_read_in_byte_order(ctrsim):
    m = ctrsim.Machine("(#, z, *, *) -> (#, =, =)\n(#, a, *, *) -> (#b, =, =)\n(#b, z, *, *) -> (#, =, =)\n")
    assert m.alphabet == "az"
    assert ctrsim.Machine.from_file(example("parentheses")).alphabet == "()"


def test_warnings_of_a_machine_that_loads_are_ctrsim_lint_s(ctrsim, tmp_path):
    text = b"(#, a, *, *) -> (#, -, =)\n(#, , *, *) -> (#x, =, =)\n"
    path = tmp_path / "m.ctr"
    path.write_bytes(text)
    status, out, _ = program("ctrsim-lint", path)
    m = ctrsim.Machine(text)
    assert m.diagnostics, "the decrement of a counter that may be zero is warned of"
    for d in m.diagnostics:
        assert f"{path}:{d.line}:{d.column}: {d.severity}: {d.message}" in out.decode()
