"""The example notebook, run headless by nbclient as Jupyter would run it."""

import os

import nbclient
import nbformat

from conftest import EXAMPLES, ROOT, example, program


def executed_notebook():
    notebook = nbformat.read(EXAMPLES / "anbn.ipynb", as_version=4)
    # The kernel is a process of its own: it finds the module by the environment.
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [str(ROOT / "build" / "python"), os.environ.get("PYTHONPATH")]))
    os.environ["PYDEVD_DISABLE_FILE_VALIDATION"] = "1"
    client = nbclient.NotebookClient(
        notebook, timeout=120, startup_timeout=120, kernel_name="python3", resources={"metadata": {"path": str(EXAMPLES)}}
    )
    client.execute()
    return [cell for cell in notebook.cells if cell.cell_type == "code"]


def results(cell):
    return [o for o in cell.outputs if o.output_type == "execute_result"]


def printed(cell):
    return "".join(o.text for o in cell.outputs if o.output_type == "stream" and o.name == "stdout")


def test_notebook_shows_the_diagram_the_run_and_the_difference(tmp_path):
    cells = executed_notebook()
    assert not [o for cell in cells for o in cell.outputs if o.output_type == "error"]
    machine, run, trace, wrong, difference = cells
    # The diagrams: Graphviz's SVG of ctrsim-dot's drawing.
    for cell in (machine, wrong):
        [shown] = results(cell)
        assert shown.data["image/svg+xml"].lstrip().startswith("<?xml")
        assert "<svg" in shown.data["image/svg+xml"]
    # Both states of a^n b^n, by their names.
    assert ">#b</text>" in results(machine)[0].data["image/svg+xml"]
    assert "outcome='ACCEPT'" in results(run)[0].data["text/plain"]
    _, out, _ = program("ctrsim", example("anbn"), input=b"aabb\n")
    assert printed(trace) + "\n" == out.decode()
    # The wrong machine's difference is ctrsim-check's.
    source = "".join(wrong.source)
    text = source.split('"""\\\n', 1)[1].split('"""', 1)[0]
    (tmp_path / "wrong.ctr").write_text(text)
    status, out, _ = program("ctrsim-check", "--reference", example("anbn"), tmp_path / "wrong.ctr")
    assert status == 1
    assert printed(difference) == out.decode().splitlines()[0] + "\n"
    assert results(difference)[0].data["text/plain"] == "'ACCEPT'"
