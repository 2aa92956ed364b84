"""Drawings: ctrsim-dot's, and the SVG that Graphviz's dot lays out of it."""

import subprocess

import pytest

from conftest import EXAMPLE_NAMES, example, program


@pytest.mark.parametrize("name", EXAMPLE_NAMES)
def test_drawings_are_ctrsim_dot_s(ctrsim, name):
    m = ctrsim.Machine.from_file(example(name))
    status, dot, _ = program("ctrsim-dot", example(name))
    assert status == 0
    assert m.dot().encode() == dot
    svg = subprocess.run(["dot", "-Tsvg"], input=dot, capture_output=True, timeout=60, check=True).stdout
    assert m._repr_svg_().encode() == svg
    assert m._repr_html_().count("<svg") == 1
    for standalone, arguments in ((False, []), (True, ["--standalone"])):
        status, tikz, _ = program("ctrsim-dot", "--format", "tikz", *arguments, example(name))
        assert status == 0
        assert m.tikz(standalone=standalone).encode() == tikz


def test_a_drawing_without_graphviz_says_so(ctrsim, monkeypatch):
    monkeypatch.setenv("PATH", "/nonexistent")
    m = ctrsim.Machine.from_file(example("anbn"))
    with pytest.raises(RuntimeError, match="cannot run Graphviz's dot"):
        m._repr_svg_()
    assert m.dot().startswith("digraph")
