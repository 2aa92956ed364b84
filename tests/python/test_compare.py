"""Comparisons and proofs against a reference, as ctrsim-check --reference
and --prove report them."""

import pytest

from conftest import EXAMPLES, EXAMPLE_NAMES, ROOT, example, program

MACHINES = ROOT / "tests" / "prove" / "machines"
CLASS = EXAMPLES / "class"

# (reference, description, options of compare, the same for ctrsim-check).
PAIRS = [
    *[(example(n), EXAMPLES / "rewritten" / f"{n}.ctr", {}, []) for n in EXAMPLE_NAMES],
    (example("anb2n"), EXAMPLES / "wrong_on_purpose" / "anb2n_keeps_c1.ctr", {}, []),
    *[(example("anbn"), CLASS / f"{n}.ctr", {}, []) for n in ("ana", "ben", "chloe", "dan")],
    (example("anbn"), CLASS / "chloe.ctr", {"max_length": 5}, ["--max-length", "5"]),
    (example("anbn"), CLASS / "chloe.ctr", {"max_length": 0}, ["--max-length", "0"]),
    (example("anbn"), CLASS / "chloe.ctr", {"alphabet": "a"}, ["--alphabet", "a"]),
    (example("anbn"), CLASS / "chloe.ctr", {"alphabet": "ba"}, ["--alphabet", "ba"]),
    (example("anbn"), CLASS / "dan.ctr", {"max_steps": 50}, ["--max-steps", "50"]),
    (example("anbn"), CLASS / "dan.ctr", {"max_steps": 10**8}, ["--max-steps", str(10**8)]),
    (example("anbn"), MACHINES / "anbn_but_a6b6.ctr", {"max_length": 11}, ["--max-length", "11"]),
    (example("anbn"), MACHINES / "anbn_but_a6b6.ctr", {"max_length": 12}, ["--max-length", "12"]),
    (example("equal_ab"), example("equal_ab"), {"max_length": 14}, ["--max-length", "14"]),
]


def pair_id(pair):
    reference, description, options, _ = pair
    return f"{reference.stem}-{description.parent.name}-{description.stem}-{'-'.join(map(str, options.values()))}"


@pytest.mark.parametrize("pair", PAIRS, ids=[pair_id(p) for p in PAIRS])
def test_difference_is_ctrsim_check_s_first(ctrsim, pair):
    reference, description, options, arguments = pair
    status, out, err = program("ctrsim-check", "--reference", reference, description, *arguments)
    found = ctrsim.Machine.from_file(description).compare(ctrsim.Machine.from_file(reference), **options)
    first = out.decode().splitlines()[0]
    if status == 0:
        assert first.startswith("no difference on "), err
        assert found is None
        return
    assert status == 1, err
    assert found is not None
    assert str(found) == first
    # The runs on it are those of the machines' own runs.
    expected = ctrsim.Machine.from_file(reference).run(found.string, **_steps(options))
    got = ctrsim.Machine.from_file(description).run(found.string, **_steps(options))
    assert (found.expected, found.got) == (expected, got)
    assert found.expected.outcome != found.got.outcome


def _steps(options):
    return {"max_steps": options["max_steps"]} if "max_steps" in options else {}


def test_compare_refuses_what_ctrsim_check_refuses(ctrsim):
    m = ctrsim.Machine.from_file(example("anbn"))
    with pytest.raises(ValueError, match="at most 128"):
        m.compare(m, max_length=129)
    with pytest.raises(ValueError, match="too many strings"):
        m.compare(m, max_length=128, alphabet=bytes(range(1, 200)))


needs_prover = pytest.mark.skipif("not __import__('ctrsim').PROVER", reason="built without Z3")

# (reference, description): proven, different, unknown, and proven only where both halt.
PROOFS = [
    *[(example(n), EXAMPLES / "rewritten" / f"{n}.ctr") for n in EXAMPLE_NAMES],
    (example("anbn"), MACHINES / "anbn_but_a6b6.ctr"),
    (example("anbn"), MACHINES / "anbn_by_powers_of_two.ctr"),
    (example("anbn"), MACHINES / "anbn_with_unreachable_loop.ctr"),
    (MACHINES / "a3_counted.ctr", MACHINES / "a3_counted.ctr"),
]


@needs_prover
@pytest.mark.parametrize("pair", PROOFS, ids=[f"{r.stem}-{d.parent.name}-{d.stem}" for r, d in PROOFS])
def test_proof_is_ctrsim_check_s(ctrsim, pair, tmp_path):
    reference, description = pair
    certificate = tmp_path / "proof.cert"
    # A longer search first, so that the proof is asked where the strings up to 10 find nothing.
    status, out, err = program(
        "ctrsim-check", "--reference", reference, description, "--prove", "--max-length", 11,
        "--certificate", certificate,
    )
    lines = out.decode().splitlines()
    assert lines[0].startswith("no difference on "), err
    proof = ctrsim.Machine.from_file(description).prove(ctrsim.Machine.from_file(reference))
    assert str(proof) == "\n".join(lines[1:])
    assert status == {"PROVEN": 0 if proof.every_string else 4, "DIFFERENT": 1, "UNKNOWN": 4}[proof.verdict]
    if proof.verdict == "PROVEN":
        assert proof.certificate == certificate.read_text()
        assert proof.difference is None
    else:
        assert proof.certificate is None
        assert not certificate.exists()
    if proof.verdict == "DIFFERENT":
        # A difference the machines' own runs show.
        assert (
            ctrsim.Machine.from_file(description).run(proof.difference).outcome
            != ctrsim.Machine.from_file(reference).run(proof.difference).outcome
        )


@needs_prover
def test_each_verdict_is_met(ctrsim):
    verdicts = {
        ctrsim.Machine.from_file(d).prove(ctrsim.Machine.from_file(r)).verdict for r, d in PROOFS
    }
    assert verdicts == {"PROVEN", "DIFFERENT", "UNKNOWN"}
