"""Gradebooks: the rows of ctrsim-grade's CSV."""

import csv
import io
import warnings

import pytest

from conftest import EXAMPLES, GROWING_AFTER_INPUT, example, program

CLASS = EXAMPLES / "class"
SUBMISSIONS = sorted(CLASS.glob("*.ctr"))
COUNTS = ("score", "maximum", "passed", "failed", "undecided", "errors", "warnings", "notes")

# (options of ctrsim.grade, the same for ctrsim-grade)
RUNS = [
    ({"tests": CLASS / "anbn.tests"}, ["--tests", CLASS / "anbn.tests"]),
    ({}, []),
    ({"tests": CLASS / "anbn.tests", "hidden_tests": CLASS / "hidden.tests", "max_length": 6, "jobs": 2},
     ["--tests", CLASS / "anbn.tests", "--hidden-tests", CLASS / "hidden.tests", "--max-length", "6", "--jobs", "2"]),
    ({"all_or_nothing": True, "alphabet": "ab", "max_steps": 1000},
     ["--all-or-nothing", "--alphabet", "ab", "--max-steps", "1000"]),
]


def book_of(out):
    rows = list(csv.DictReader(io.StringIO(out.decode(), newline="")))
    for row in rows:
        for column in COUNTS:
            row[column] = int(row[column])
    return rows


@pytest.mark.parametrize("options, arguments", RUNS)
def test_rows_are_ctrsim_grade_s(ctrsim, options, arguments):
    status, out, err = program("ctrsim-grade", "--reference", example("anbn"), *arguments, *SUBMISSIONS)
    assert status == 1, err
    rows = ctrsim.grade(example("anbn"), SUBMISSIONS, **options)
    assert rows == book_of(out)
    assert [row["file"] for row in rows] == [str(p) for p in SUBMISSIONS]
    assert {row["load"] for row in rows} == {"loaded", "refused"}


def test_a_submission_past_its_time_is_timed_out(ctrsim, tmp_path):
    # After its input, c1 poured into c2 and back with one more, for ever:
    # every string costs a run to the step bound.
    slow = tmp_path / "slow.ctr"
    slow.write_text(GROWING_AFTER_INPUT)
    with pytest.warns(UserWarning, match="slow.ctr: grading it took more than 1 second"):
        rows = ctrsim.grade(example("anbn"), [slow, example("anbn")], max_steps=10**10, time_limit=1)
    assert [row["load"] for row in rows] == ["timed out", "loaded"]
    assert rows[1]["score"] == rows[1]["maximum"]


def test_warnings_are_ctrsim_grade_s(ctrsim, tmp_path):
    tests = tmp_path / "wrong.tests"
    tests.write_text("reject ab\n")
    _, _, err = program("ctrsim-grade", "--reference", example("anbn"), "--tests", tests, example("anbn"))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        ctrsim.grade(example("anbn"), [example("anbn")], tests)
    assert [str(w.message) for w in caught] == err.decode().splitlines()
    assert caught


FAILURES = {
    "a reference that does not load": (CLASS / "eve.ctr", None),
    "a tests file that is missing": (example("anbn"), "missing.tests"),
    "a malformed tests file": (example("anbn"), "malformed.tests"),
}


@pytest.mark.parametrize("case", sorted(FAILURES))
def test_what_stops_ctrsim_grade_is_a_value_error(ctrsim, case, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "malformed.tests").write_text("accept ab\nmaybe ab\n")
    reference, tests = FAILURES[case]
    arguments = ["--tests", tests] if tests else []
    status, _, err = program("ctrsim-grade", "--reference", reference, *arguments, example("anbn"))
    assert status in (2, 3)
    with pytest.raises(ValueError) as caught:
        ctrsim.grade(reference, [example("anbn")], tests)
    assert str(caught.value) == err.decode().rstrip("\n")


def test_no_symbol_to_grade_on_is_a_value_error(ctrsim):
    with pytest.raises(ValueError, match="no symbols to grade on"):
        ctrsim.grade(example("anbn"), [example("anbn")], alphabet="")
