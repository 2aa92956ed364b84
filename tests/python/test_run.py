"""Runs: outcome, steps, state, counters and words as ctrsim-check gives
them, with strides, loop proofs and closed sets."""

import pytest

from conftest import EXAMPLE_NAMES, EXAMPLES, ROOT, check_json, example, example_strings, program

# Machines whose runs end in every way: loops proven by repetition and by a
# closed set, runs past the bound, strides over long counter loops.
ENDLESS = {
    "growing": b"(#, , >, *) -> (#, -, +)\n(#, , =, *) -> (#b, +, =)\n(#b, , *, >) -> (#b, +, -)\n(#b, , *, =) -> (#, =, =)\n",
    "counts up for ever": b"(#, , *, *) -> (#, +, =)\n",
    "ping-pong after the input": b"(#, a, *, *) -> (#, +, =)\n(#, , >, *) -> (#p, -, +)\n(#p, , *, >) -> (#, +, -)\n",
    # doubling.ctr, and after the input c1 drained and a loop of two moves
    # that raises c2: proven by repetition after some 3 * 2^n steps.
    "doubles, drains, then loops": (ROOT / "examples" / "doubling.ctr").read_bytes()
    + b"(#a, , >, =) -> (#drain, =, =)\n(#drain, , >, *) -> (#drain, -, =)\n(#drain, , =, *) -> (#up, =, =)\n"
    + b"(#up, , *, *) -> (#up2, =, +)\n(#up2, , *, *) -> (#up, =, =)\n",
}
ENDLESS_STRINGS = [b"", b"a", b"aaa", b"ab", b"a" * 22, b"a" * 26]


def expected_of(case):
    return (case["outcome"], case["steps"], case["state"], (case["c1"], case["c2"]), case["input_left"])


def got_of(result):
    return (result.outcome, result.steps, result.state, result.counters, result.unread != "")


def run_cases(ctrsim, path, strings, tmp_path, max_steps=1_000_000):
    m = ctrsim.Machine.from_file(path)
    cases = check_json(path, [b"accept " + _quoted(s) for s in strings], tmp_path, max_steps)["cases"]
    assert len(cases) == len(strings)
    for string, case in zip(strings, cases):
        result = m.run(string, max_steps=max_steps)
        assert got_of(result) == expected_of(case), string
    return m


def _quoted(string):
    return b'"' + string.replace(b"\\", b"\\\\").replace(b'"', b'\\"') + b'"'


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_runs_of_every_example_string_are_ctrsim_check_s(ctrsim, name, tmp_path):
    run_cases(ctrsim, example(name), example_strings(name), tmp_path)


@pytest.mark.parametrize("name", sorted(ENDLESS))
def test_endless_runs_end_as_ctrsim_check_ends_them(ctrsim, name, tmp_path):
    path = tmp_path / f"{name}.ctr"
    path.write_bytes(ENDLESS[name])
    # Past 2^20 steps the module's runs go in slices, with a stop check
    # between them; the outcomes must not change.
    for max_steps in (1000, 1_000_000, 100_000_000):
        run_cases(ctrsim, path, ENDLESS_STRINGS, tmp_path, max_steps)


def test_outcomes_cover_loop_and_unknown(ctrsim):
    growing = ctrsim.Machine(ENDLESS["growing"])
    if ctrsim.PROVER:
        assert growing.run("").outcome == "LOOP"
        assert "closed set" in growing.run("").message
    assert growing.run("", max_steps=1000).outcome == "UNKNOWN"
    assert ctrsim.Machine(ENDLESS["counts up for ever"]).run("").outcome == "LOOP"


# (machine, string, step bound): each outcome once, with the words ctrsim-check uses.
WORDED = [
    (ENDLESS["ping-pong after the input"], b"", 1000),  # ACCEPT
    (ENDLESS["ping-pong after the input"], b"aa", 1000),  # LOOP by repetition
    (ENDLESS["growing"], b"", 1000),  # UNKNOWN
    (ENDLESS["growing"], b"", 1_000_000),  # LOOP by a closed set, with Z3
    ((EXAMPLES / "anbn.ctr").read_bytes(), b"aab", 1000),  # REJECT
    ((EXAMPLES / "anbn.ctr").read_bytes(), b"abab", 1000),  # REJECT with input left
]


@pytest.mark.parametrize("machine, string, max_steps", WORDED)
def test_words_of_each_outcome_are_ctrsim_check_s(ctrsim, machine, string, max_steps, tmp_path):
    # Of the lines "accept STRING" and "reject STRING" one at least fails,
    # reported as "expected ..., got " and the outcome's words.
    path = tmp_path / "m.ctr"
    path.write_bytes(machine)
    tests = tmp_path / "both.tests"
    tests.write_bytes(b"accept " + _quoted(string) + b"\nreject " + _quoted(string) + b"\n")
    _, out, _ = program("ctrsim-check", path, tests, "--max-steps", max_steps)
    phrases = {line.split(", got ", 1)[1] for line in out.decode().splitlines() if ", got " in line}
    result = ctrsim.Machine(machine).run(string, max_steps=max_steps)
    words = {"LOOP": "a run that " + result.message, "UNKNOWN": result.message.removeprefix("UNKNOWN (")[:-1]}
    assert phrases == {words.get(result.outcome, result.message)}


def test_a_run_of_more_than_10_to_the_18_steps_goes_by_strides(ctrsim, tmp_path):
    # The doubling machine on a^59 halts after 2,305,843,009,213,694,126 steps.
    m = run_cases(ctrsim, example("doubling"), [b"a" * 59], tmp_path, max_steps=10**19)
    result = m.run("a" * 59, max_steps=10**19)
    assert result.outcome == "REJECT"
    assert result.steps > 10**18
    assert result.counters == (2**59, 0)


def test_the_step_bound_is_kept(ctrsim):
    m = ctrsim.Machine.from_file(example("doubling"))
    assert m.run("a" * 20, max_steps=100).outcome == "UNKNOWN"
    assert m.run("a" * 20, max_steps=100).steps == 100
    with pytest.raises(TypeError):
        m.run("a", max_steps=-1)
