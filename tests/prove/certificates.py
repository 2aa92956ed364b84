"""ctrsim-check --certificate, then --check-certificate on what it wrote:
every example against its version under examples/rewritten/ (and a few more
pairs) is proven, and the certificate holds on its own; a certificate that
claims a machine halts when the check cannot show it is refused; a
certificate that would overwrite an input, through a link, is not written.

Run as: certificates.py CTRSIM-CHECK ROOT
"""
import os
import subprocess
import sys
import tempfile

PAIRS = [("examples/%s.ctr" % name, "examples/rewritten/%s.ctr" % name, alphabet)
         for name, alphabet in [("anbn", None), ("anb2n", None), ("anbncn", None), ("parentheses", None),
                                ("an_bm_n_le_m", None), ("equal_ab", None), ("even_a", "ab"), ("doubling", None)]]
PAIRS += [("examples/anbn.ctr", "tests/prove/machines/anbn_by_twos.ctr", None),
          ("examples/anbn.ctr", "tests/prove/machines/anbn_counts_down_by_rounds.ctr", None),
          ("examples/equal_ab.ctr", "tests/prove/machines/equal_ab_swapped.ctr", None),
          ("tests/prove/machines/an_bm_m_le_3n_counting_both.ctr",
           "tests/prove/machines/an_bm_m_le_3n_counting_both.ctr", None),
          # proven by the pairs of states that make the same moves
          ("tests/prove/machines/a3_counted.ctr", "tests/prove/machines/a3_counted.ctr", None)]
# Coefficients of 3, bounds on one counter, congruences of larger moduli and
# incongruences.
PAIRS += [("tests/prove/machines/%s.ctr" % reference, "tests/prove/machines/%s.ctr" % description, None)
          for reference, description in [("an_bm_m_le_3n", "an_bm_m_le_3n_counting_both"),
                                         ("an_bm_m_le_3n_counting_both", "an_bm_m_le_3n"),
                                         ("an_ge_6_by_states", "an_ge_6"), ("an_ge_6", "an_ge_6_by_states"),
                                         ("an_b_n_le_5_counted_twice", "an_b_n_le_5"),
                                         ("an_mod5", "an_mod5_by_states"), ("an_mod5_by_states", "an_mod5"),
                                         ("an_mod7_by_states", "an_mod7"), ("an_mod16", "an_mod16_by_states")]]


def run(program, *args):
    return subprocess.run([program] + list(args), capture_output=True, timeout=60)


def overwriting_an_input(program, root, work):
    """--certificate naming an input through a symbolic or a hard link is
    refused with status 2, and the input keeps its bytes."""
    failures = []
    with open(os.path.join(root, "examples/anbn.ctr"), "rb") as f:
        anbn = f.read()
    ref = os.path.join(work, "ref.ctr")
    with open(ref, "wb") as f:
        f.write(anbn)
    desc = os.path.join(root, "examples/rewritten/anbn.ctr")
    for kind, make in (("symbolic link", os.symlink), ("hard link", os.link)):
        link = os.path.join(work, "link.ctr")
        make(ref, link)
        done = run(program, "--reference", ref, desc, "--certificate", link)
        expected = b"ctrsim-check: cannot write the certificate to %s: it is the reference %s\n" % (
            link.encode(), ref.encode())
        with open(ref, "rb") as f:
            kept = f.read() == anbn
        if done.returncode != 2 or done.stderr != expected or done.stdout or not kept:
            failures.append("--certificate through a %s to the reference: status %d, %r, the reference %s"
                            % (kind, done.returncode, done.stderr, "kept" if kept else "overwritten"))
        os.remove(link)
    return failures


def main():
    program, root = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        certificate = os.path.join(work, "certificate.txt")
        for reference, description, alphabet in PAIRS:
            ref, desc = os.path.join(root, reference), os.path.join(root, description)
            extra = ["--alphabet", alphabet] if alphabet else []
            proved = run(program, "--reference", ref, desc, "--certificate", certificate, *extra)
            last = proved.stdout.decode().splitlines()[-1] if proved.stdout else ""
            if proved.returncode != 0 or not last.startswith("PROVEN: "):
                failures.append("%s: not proven (status %d): %s" % (description, proved.returncode, last))
                continue
            checked = run(program, "--check-certificate", certificate, ref, desc)
            if checked.returncode != 0 or not checked.stdout.startswith(b"certificate " + certificate.encode() +
                                                                         b" holds: "):
                failures.append("%s: the certificate does not hold (status %d): %r"
                                % (description, checked.returncode, checked.stdout))

        # A description that runs for ever after three a's: proven only where
        # both halt; claiming that it halts makes the certificate fail.
        ref = os.path.join(root, "examples/anbn.ctr")
        desc = os.path.join(root, "tests/prove/machines/anbn_loops_after_three_a.ctr")
        proved = run(program, "--reference", ref, desc, "--max-length", "2", "--certificate", certificate)
        if proved.returncode != 4:
            failures.append("the loop: status %d, expected 4" % proved.returncode)
        with open(certificate) as f:
            text = f.read()
        if "halts description" in text or "halts reference\n" not in text:
            failures.append("the loop: the certificate's claims: %r" % text[:300])
        # Why it is not claimed, in the product's terms, as a comment; and
        # the claim that the certificate holds, in words.
        why = ("// not shown to halt: %s: its moves that read nothing can go round #3 without lowering a counter that"
               " they never raise\n" % desc)
        if why not in text.split("certificate ctrsim 1\n")[0]:
            failures.append("the loop: the certificate's comments: %r" % text[:400])
        checked = run(program, "--check-certificate", certificate, ref, desc)
        holds = (b"certificate %s holds: on every string over {a, b} on which both halt, %s and the reference %s have"
                 b" the same outcome; %s may run for ever: its moves that read nothing could go round #3 without"
                 b" using up a counter (a test line with a string that leads it to #3 would show whether it does);"
                 b" 63 obligations checked by Z3\n" % (certificate.encode(), desc.encode(), ref.encode(), desc.encode()))
        if checked.returncode != 4 or checked.stdout != holds:
            failures.append("the loop's certificate: status %d, %r" % (checked.returncode, checked.stdout))
        with open(certificate, "w") as f:
            f.write(text.replace("halts reference\n", "halts reference\nhalts description\n"))
        checked = run(program, "--check-certificate", certificate, ref, desc)
        expected = (b"certificate %s fails: it says the description halts on every string, but its moves that read"
                    b" nothing can go round #3 without lowering a counter that they never raise\n"
                    % certificate.encode())
        if checked.returncode != 1 or checked.stdout != expected:
            failures.append("the loop claimed to halt: status %d, %r" % (checked.returncode, checked.stdout))
        failures += overwriting_an_input(program, root, work)
    for f in failures:
        print("FAIL " + f)
    print("%d pairs, %d failures" % (len(PAIRS) + 1, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
