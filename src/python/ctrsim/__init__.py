"""Deterministic two-counter automata: ctrsim's C++ core as a Python module.

    >>> import ctrsim
    >>> m = ctrsim.Machine.from_file("examples/anbn.ctr")
    >>> m.run("aabb").outcome
    'ACCEPT'

Runs, comparisons and proofs are those of ctrsim-check, traces those of
ctrsim, drawings those of ctrsim-dot and gradebooks those of ctrsim-grade.
Strings may be str (UTF-8) or bytes; text comes back as str, with bytes
that are not UTF-8 kept as surrogate escapes.
"""

from __future__ import annotations

import csv
import io
import os
import typing
import warnings

from . import _core

__all__ = [
    "Diagnostic",
    "Difference",
    "LoadError",
    "Machine",
    "Proof",
    "RunResult",
    "Transition",
    "grade",
    "PROVER",
]

# Whether proofs are available: the module was built with Z3.
PROVER: bool = _core.prover

# How many trace lines are made at a time while a trace is read.
_TRACE_BATCH = 4096


def _bytes(text: str | bytes) -> bytes:
    return text if isinstance(text, bytes) else text.encode("utf-8", "surrogateescape")


def _text(data: bytes) -> str:
    return data.decode("utf-8", "surrogateescape")


class Diagnostic(typing.NamedTuple):
    """One problem that ctrsim-lint finds in a description."""

    line: int | None  # from 1; None for a problem of the whole file
    column: int | None  # byte column from 1; None with no line
    severity: str  # "error", "warning" or "note"
    message: str
    length: int  # bytes underlined


class LoadError(Exception):
    """A description that ctrsim does not load.

    str() is ctrsim's own message; .diagnostics holds every problem that
    ctrsim-lint reports.
    """

    def __init__(self, message: str, diagnostics: list[Diagnostic]):
        super().__init__(message)
        self.message = message
        self.diagnostics = diagnostics


class Transition(typing.NamedTuple):
    """A transition line: (source, symbol, cond1, cond2) -> (target, action1, action2)."""

    line: int  # of the description, from 1
    source: str
    symbol: str  # "" for a transition that reads nothing
    cond1: str  # "=", ">" or "*"
    cond2: str
    target: str
    action1: str  # "+", "-" or "="
    action2: str


class RunResult(typing.NamedTuple):
    """How a run ends, as ctrsim-check decides it."""

    outcome: str  # "ACCEPT", "REJECT", "LOOP" or "UNKNOWN"
    steps: int
    state: str  # where it halted or stood; for LOOP where the proof found it back
    counters: tuple[int, int]
    unread: str  # the input still unread there
    message: str  # ctrsim-check's words for it

    @classmethod
    def _of(cls, t: tuple) -> "RunResult":
        outcome, steps, state, c1, c2, unread, message = t
        return cls(outcome, steps, _text(state), (c1, c2), _text(unread), _text(message))


class Difference(typing.NamedTuple):
    """The shortest string on which a machine and its reference differ."""

    string: str
    expected: RunResult  # the reference's run
    got: RunResult  # the machine's
    message: str  # 'expected ..., got ...' as ctrsim-check reports it

    def __str__(self) -> str:
        return f"{_quoted(self.string)}: {self.message}"


class Proof(typing.NamedTuple):
    """ctrsim-check --prove's verdict on a machine and its reference."""

    verdict: str  # "PROVEN", "DIFFERENT" or "UNKNOWN"
    every_string: bool  # PROVEN for every string, both shown to halt; else only where both halt
    message: str
    difference: str | None  # DIFFERENT: the string
    certificate: str | None  # PROVEN: the certificate, as --certificate writes it
    detail: str  # what failed, in the product's terms, or ""

    def __str__(self) -> str:
        head = self.verdict + (" where both halt: " if self.verdict == "PROVEN" and not self.every_string else ": ")
        if self.difference is not None:
            head += _quoted(self.difference) + ": "
        text = head + self.message
        return text + ("\ndetail: " + self.detail if self.detail else "")


def _quoted(string: str) -> str:
    """A string as ctrsim-check's reports quote it."""
    return _text(_core.quoted(_bytes(string)))


class Machine:
    """A loaded description.

    Machine(text) loads the text of a description; Machine.from_file(path)
    a file. Either raises LoadError for a description that ctrsim refuses.
    """

    def __init__(self, text: str | bytes, name: str = "<string>"):
        handle, message, cautions, diagnostics = _core.load(name, _bytes(text))
        if handle is None:
            raise LoadError(_text(message), [_diagnostic(d) for d in diagnostics])
        self._handle = handle
        self._text = _bytes(text)
        self.name = name
        # The cautions about decrements that ctrsim writes to standard error.
        self.cautions = _text(cautions)

    @classmethod
    def from_file(cls, path: str | os.PathLike) -> "Machine":
        with open(path, "rb") as f:
            text = f.read()
        return cls(text, os.fsdecode(path))

    def __repr__(self) -> str:
        return f"<ctrsim.Machine {self.name!r}: {len(self.states)} states, {len(self.transitions)} transitions>"

    @property
    def states(self) -> list[str]:
        """The state names, "#" (the start state) included, in order of first use."""
        return [_text(s) for s in self._handle.states()]

    @property
    def transitions(self) -> list[Transition]:
        """The transition lines in file order."""
        return [
            Transition(line, _text(source), _text(symbol), c1, c2, _text(target), a1, a2)
            for line, source, symbol, c1, c2, target, a1, a2 in self._handle.transitions()
        ]

    @property
    def alphabet(self) -> str:
        """The symbols the transitions read, each once, in byte order."""
        return _text(self._handle.symbols())

    def run(self, string: str | bytes, max_steps: int = 1_000_000) -> RunResult:
        """Runs the string to its outcome, as ctrsim-check does: strides,
        loop proofs, closed sets where Z3 is linked."""
        return RunResult._of(self._handle.run(_bytes(string), max_steps))

    def trace(self, string: str | bytes) -> typing.Iterator[str]:
        """The lines ctrsim prints for the string as a line of its input,
        each with its newline, ----ACCEPT or ----REJECT last. Lazy: a run that
        never halts gives lines for as long as they are read."""
        tracer = _core.Tracer(self._handle, _bytes(string))
        while True:
            batch = tracer.more(_TRACE_BATCH)
            if not batch:
                return
            for line in batch.split(b"\n")[:-1]:
                yield _text(line + b"\n")

    def compare(
        self,
        reference: "Machine",
        max_length: int = 10,
        alphabet: str | bytes | None = None,
        max_steps: int = 1_000_000,
    ) -> Difference | None:
        """The shortest string up to max_length symbols (over the alphabet,
        by default the symbols of both machines) on which this machine's
        outcome is not the reference's, as ctrsim-check --reference finds it;
        None when there is none."""
        found = self._handle.compare(
            reference._handle, max_length, None if alphabet is None else _bytes(alphabet), max_steps
        )
        if found is None:
            return None
        string, expected, got, message = found
        return Difference(_text(string), RunResult._of(expected), RunResult._of(got), _text(message))

    def prove(
        self, reference: "Machine", alphabet: str | bytes | None = None, max_steps: int = 1_000_000
    ) -> Proof:
        """Tries to prove that this machine has the reference's outcome on
        every string, as ctrsim-check --prove does after its comparison."""
        if not PROVER:
            raise RuntimeError("this build of ctrsim has no prover (it needs Z3)")
        verdict, every, message, difference, certificate, detail = self._handle.prove(
            reference._handle, None if alphabet is None else _bytes(alphabet), max_steps
        )
        return Proof(
            verdict,
            every,
            _text(message),
            _text(difference) if verdict == "DIFFERENT" else None,
            _text(certificate) if verdict == "PROVEN" else None,
            _text(detail),
        )

    def dot(self) -> str:
        """ctrsim-dot's drawing, in Graphviz's DOT language."""
        return _text(self._handle.dot())

    def _repr_svg_(self) -> str:
        """The drawing laid out by Graphviz's dot, for notebooks."""
        return _text(self._handle.svg())

    def _repr_html_(self) -> str:
        return '<div class="ctrsim-machine">' + self._repr_svg_() + "</div>"

    def tikz(self, standalone: bool = False) -> str:
        """ctrsim-dot --format tikz: the TikZ picture, placed as Graphviz lays
        out the drawing; a whole LaTeX document when standalone."""
        return _text(self._handle.tikz(standalone))

    @property
    def diagnostics(self) -> list[Diagnostic]:
        """ctrsim-lint's warnings and notes on the description."""
        return [_diagnostic(d) for d in _core.lint(self._text)]


def _diagnostic(d: tuple) -> Diagnostic:
    line, column, length, severity, message = d
    return Diagnostic(line or None, column or None, severity, message, length)


# The gradebook's columns that hold counts.
_COUNTS = ("score", "maximum", "passed", "failed", "undecided", "errors", "warnings", "notes")


def grade(
    reference: str | os.PathLike,
    submissions: typing.Iterable[str | os.PathLike],
    tests: str | os.PathLike | None = None,
    *,
    hidden_tests: str | os.PathLike | None = None,
    alphabet: str | None = None,
    max_length: int = 10,
    max_steps: int = 1_000_000,
    jobs: int = 0,
    time_limit: int = 60,
    all_or_nothing: bool = False,
    prove: bool = False,
    slow_fails: bool = False,
) -> list[dict[str, str | int]]:
    """Grades the submission files against the reference file as
    ctrsim-grade does (each in a process of its own, `jobs` at once, 0 for
    one a core) and returns the rows of its CSV gradebook as dicts, the counts
    as ints. ctrsim-grade's warnings become UserWarnings; what makes it stop
    (a reference that does not load, a malformed tests file) a ValueError."""
    paths = [os.fsdecode(p) for p in submissions]
    book, messages = _core.grade(
        os.fsdecode(reference),
        paths,
        None if tests is None else os.fsdecode(tests),
        None if hidden_tests is None else os.fsdecode(hidden_tests),
        alphabet,
        max_length,
        max_steps,
        jobs,
        time_limit,
        all_or_nothing,
        prove,
        slow_fails,
    )
    for line in _text(messages).splitlines():
        warnings.warn(line, stacklevel=2)
    rows = list(csv.DictReader(io.StringIO(_text(book), newline="")))
    for row in rows:
        for column in _COUNTS:
            row[column] = int(row[column])
    return rows
