# ctrsim-check --prove and --check-certificate: a proof of an example against
# a version written another way, a pair that differs only on a^6 b^6, beyond
# the search, pairs that differ only on strings of 15 to 2002 symbols, far
# beyond the proof's exploration, a description that may run for ever, and
# both, pairs proven with coefficients of 3, bounds on one counter,
# congruences of larger moduli and incongruences, a pair beyond the prover's
# constraints and one whose runs reach the step bound, in words and the
# detail, certificates valid, changed in one constraint, missing a location,
# for the machines swapped, malformed, with incongruences; JSON; errors.
# (tests/prove/certificates.py writes certificates and checks them again.)
import os

from golden import case, trace, usage_error

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def machine(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


ANBN = machine("examples/anbn.ctr")
PARENTHESES = machine("examples/parentheses.ctr")
REF = ("--reference", "ref.ctr", "{desc}")


def usage(line):
    return usage_error(b"ctrsim-check", line)

SAME = b" have the same outcome on every string over {a, b}: both halt on every string and they accept the same strings"

# The certificate that --certificate writes for examples/parentheses.ctr
# against examples/rewritten/parentheses.ctr.
CERTIFICATE = b"""// ctrsim-check certificate for the reference ref.ctr and m.ctr
certificate ctrsim 1
alphabet ( )
halts reference
halts description
location halted halted ( c1=0 c2=0 d1=0 d2=0
location halted halted ) c1=0 c2=0 d1=0 d2=0
location halted halted end c1=0 c2=0 d1=0 d2=0
location # # ( c1>0 c2=0 d1=0 d2>0
  c1 - d2 = 0
location # # ( c1=0 c2=0 d1=0 d2=0
location # # ) c1>0 c2=0 d1=0 d2>0
  c1 - d2 = 0
location # # ) c1=0 c2=0 d1=0 d2=0
location # # end c1>0 c2=0 d1=0 d2>0
location # # end c1=0 c2=0 d1=0 d2=0
"""
# a^n b^n counting at most two a's: wrong first on aaabbb.
SHORT = (b"(#, a, *, =) -> (#1, +, =)\n(#1, a, *, =) -> (#2, +, =)\n(#2, a, *, =) -> (#3, +, =)\n"
         b"(#3, a, *, =) -> (#3, +, =)\n(#1, b, >, =) -> (#b, -, =)\n(#2, b, >, =) -> (#b, -, =)\n"
         b"(#b, b, >, =) -> (#b, -, =)\n")

# Reads a, or else moves to #p reading nothing; then b leads to #acc.
READ_OR_NOT = b"(#, a, *, *) -> (#p, =, =)\n(#, , *, *) -> (#p, =, =)\n(#p, b, *, *) -> (#acc, =, =)\n"

# tests/prove/machines/an_bm_m_le_3n_counting_both.ctr with its states
# renamed, and the certificate of the pairs of states that make the same
# moves.
COUNTING_BOTH = machine("tests/prove/machines/an_bm_m_le_3n_counting_both.ctr")
RENAMED = COUNTING_BOTH
for name in (b"#b", b"#p1", b"#p2", b"#rest"):
    RENAMED = RENAMED.replace(name + b",", b"#renamed_" + name[1:] + b",")
# tests/prove/machines/a3_counted.ctr with its states renamed.
A3 = machine("tests/prove/machines/a3_counted.ctr")
A3_RENAMED = A3
for name in (b"#s1", b"#s2", b"#s3", b"#no", b"#wrong"):
    A3_RENAMED = A3_RENAMED.replace(name + b",", b"#renamed_" + name[1:] + b",")
PAIRS = (b"// ctrsim-check certificate for the reference ref.ctr and m.ctr\ncertificate ctrsim 1\nalphabet a b\n"
         b"halts reference\nhalts description\npair # #\npair #b #renamed_b\npair #p1 #renamed_p1\n"
         b"pair #p2 #renamed_p2\npair #rest #renamed_rest\n")


def step(state, unread, c1, line):
    """A trace line of ctrsim-check --trace: the line of the transition after it."""
    return trace(state, unread, c1)[:-1] + b"  (line %d)\n" % line


# a^n b^n with 2^n in c1, beyond any linear invariant against a^n b^n;
# its runs reach the step bound from a^18 on. What could not be shown, in
# the machines' terms, and the product's terms after it.
POWERS = machine("tests/prove/machines/anbn_by_powers_of_two.ctr")
POWERS_UNKNOWN = (b"no proof for every string over {a, b}: could not rule out a string that the reference rejects,"
                  b" halting with input left, and m.ctr accepts, halting in #b after reading it all, with its c1 and"
                  b" c2 at 0; no string up to length 17 differs (a string of length 18 reaches the step bound), nor"
                  b" any of 396542 tries of strings of repeated blocks, up to 1024 symbols long; a higher --max-steps"
                  b" or test lines with longer strings of that kind may find one")
POWERS_DETAIL = (b"the invariant found does not exclude the halt at halted #b end c1=0 c2=0 d1=0 d2=0, where the"
                 b" reference rejects and the description accepts")
# The machine that may run for ever after three a's, going round #3 and
# #4 instead of #3 alone.
LOOPS = machine("tests/prove/machines/anbn_loops_after_three_a.ctr")
LOOPS_TWO = LOOPS.replace(b"(#3, , *, *) -> (#3, =, =)\n", b"(#3, , *, *) -> (#4, =, =)\n(#4, , *, *) -> (#3, =, =)\n")

CHECK = ("--check-certificate", "cert.txt", "ref.ctr", "{desc}")
PARENTHESES_FILES = {"ref.ctr": PARENTHESES}

# Congruences whose modulus is below 2 or whose constant is not from 0 to
# the modulus less one: each is refused where it stands, line 10 of
# CERTIFICATE in place of its first constraint.
CONGRUENCES_REFUSED = [b"c1 - d2 = 2 mod 2", b"c1 - d2 = 3 mod 2", b"c1 - d2 = 3 mod 3", b"c1 - d2 = -1 mod 2",
                       b"c1 - d2 = -3 mod 3", b"c1 - d2 = 0 mod 1", b"c1 - d2 = 0 mod 0", b"c1 - d2 = 1 mod 0",
                       b"c1 - d2 = 0 mod -2", b"c1 - d2 = 1 mod -2"]
# Congruences on the edges of the range, added under that constraint: read,
# and then checked. c1 = d2 there, so c1 + d2 is even and c1 - d2 a multiple
# of 3; after the first ( from the start, c1 + d2 = 2.
CONGRUENCES_READ = [(b"c1 + d2 = 0 mod 2", None), (b"c1 - d2 = 0 mod 3", None), (b"c1 + d2 = 1 mod 2", 1),
                    (b"c1 - d2 = 2 mod 3", 1)]
# The certificate that --certificate writes for
# tests/prove/machines/an_mod5.ctr against the reference
# an_mod5_by_states.ctr, which forgets the remainder at the end of the
# string: where the description drains d1 five at a time, d1 is not of the
# remainder that would end the drain at #.
MOD5_FILES = {"ref.ctr": machine("tests/prove/machines/an_mod5_by_states.ctr")}
MOD5 = machine("tests/prove/machines/an_mod5.ctr")
MOD5_CERTIFICATE = b"""// ctrsim-check certificate for the reference ref.ctr and m.ctr
certificate ctrsim 1
alphabet a
halts reference
halts description
location # # a c1=0 c2=0 d1>0 d2=0
  d1 = 0 mod 5
location # # a c1=0 c2=0 d1=0 d2=0
location # # end c1=0 c2=0 d1>0 d2=0
  d1 = 0 mod 5
location # # end c1=0 c2=0 d1=0 d2=0
location # #r1 end c1=0 c2=0 d1>0 d2=0
  d1 = 4 mod 5
location # #r2 end c1=0 c2=0 d1>0 d2=0
  d1 = 3 mod 5
location # #r3 end c1=0 c2=0 d1>0 d2=0
  d1 = 2 mod 5
location # #r4 end c1=0 c2=0 d1>0 d2=0
  d1 = 1 mod 5
location #1 # a c1=0 c2=0 d1>0 d2=0
  d1 = 1 mod 5
location #1 # end c1=0 c2=0 d1>0 d2=0
  d1 = 1 mod 5
location #2 # a c1=0 c2=0 d1>0 d2=0
  d1 = 2 mod 5
location #2 # end c1=0 c2=0 d1>0 d2=0
  d1 = 2 mod 5
location #3 # a c1=0 c2=0 d1>0 d2=0
  d1 = 3 mod 5
location #3 # end c1=0 c2=0 d1>0 d2=0
  d1 = 3 mod 5
location #4 # a c1=0 c2=0 d1>0 d2=0
  d1 = 4 mod 5
location #4 # end c1=0 c2=0 d1>0 d2=0
  d1 = 4 mod 5
location #left # end c1>0 c2=0 d1>0 d2=0
  c1 = 1
  d1 != 0 mod 5
location #left #r1 end c1>0 c2=0 d1>0 d2=0
  c1 = 1
  d1 != 4 mod 5
location #left #r1 end c1>0 c2=0 d1=0 d2=0
  c1 = 1
location #left #r2 end c1>0 c2=0 d1>0 d2=0
  c1 = 1
  d1 != 3 mod 5
location #left #r2 end c1>0 c2=0 d1=0 d2=0
  c1 = 1
location #left #r3 end c1>0 c2=0 d1>0 d2=0
  c1 = 1
  d1 != 2 mod 5
location #left #r3 end c1>0 c2=0 d1=0 d2=0
  c1 = 1
location #left #r4 end c1>0 c2=0 d1>0 d2=0
  c1 = 1
  d1 != 1 mod 5
location #left #r4 end c1>0 c2=0 d1=0 d2=0
  c1 = 1
location #left #left end c1>0 c2=0 d1=0 d2>0
"""
OUTSIDE = (b"certificate cert.txt fails: reading ( leads from # # ( c1=0 c2=0 d1=0 d2=0 to"
           b" # # ( c1>0 c2=0 d1=0 d2>0 outside its constraints\n")

# The outcomes of a^n b^n, but an unmatched b sets c1 to 1 and every symbol
# after it doubles c1: more than 1000000 steps on "b" and 18 more symbols.
SLOW = machine("tests/prove/machines/anbn_doubles_after_unmatched_b.ctr")
SLOW_TOTALS = (b"no difference on 1048575 strings up to length 19, but 262144 slow: no halt or loop proof of the"
               b" description within 1000000 steps, where the reference decides\n")
SLOW_DIFFERENCE = (b'"baaaaaaaaaaaaaaaaaa": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got no halt or'
                   b" loop proof within 1000000 steps\n")

CASES = [
    # A proof for every string decides the strings whose runs pass the step
    # bound: slow, not different, with PROVEN's status.
    case("a proof makes the runs past the step bound slow", desc=SLOW,
         args=REF + ("--max-length", "19", "--prove"), files={"ref.ctr": ANBN},
         stdout=SLOW_TOTALS + b"PROVEN: m.ctr and the reference ref.ctr" + SAME +
                b"; certificate of 45 locations, 87 obligations checked by Z3; so its outcome is right on every"
                b' string, but it needs more than 1000000 steps on "baaaaaaaaaaaaaaaaaa" and 262143 more strings\n'),
    case("without a proof a run past the step bound differs", desc=SLOW,
         args=REF + ("--max-length", "19"), files={"ref.ctr": ANBN}, stdout=SLOW_DIFFERENCE, status=1),
    # Proven only where both halt: the runs past the bound stay differences.
    case("a proof where both halt leaves the runs past the step bound different",
         desc=machine("tests/prove/machines/anbn_doubles_then_drains_in_rounds.ctr"),
         args=REF + ("--max-length", "19", "--prove"), files={"ref.ctr": ANBN},
         stdout=b'"baaaaaaaaaa": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got no halt or loop proof'
                b" within 1000000 steps\n",
         status=1),
    case("a slow line of TESTS with a proof", desc=SLOW, args=REF + ("t.tests", "--max-length", "2", "--prove"),
         files={"ref.ctr": ANBN, "t.tests": b"reject " + b"b" * 20 + b"\n"},
         stdout=b"no difference on 7 strings up to length 2 and 1 string of t.tests, but 1 slow: no halt or loop"
                b" proof of the description within 1000000 steps, where the reference decides\n"
                b"PROVEN: m.ctr and the reference ref.ctr" + SAME +
                b"; certificate of 45 locations, 87 obligations checked by Z3; so its outcome is right on every"
                b' string, but it needs more than 1000000 steps on "' + b"b" * 20 + b'"\n'),
    case("an example against a version written another way", desc=machine("examples/rewritten/anbn.ctr"),
         args=REF + ("--prove",), files={"ref.ctr": ANBN},
         stdout=b"no difference on 2047 strings up to length 10\n"
                b"PROVEN: m.ctr and the reference ref.ctr" + SAME +
                b"; certificate of 18 locations, 45 obligations checked by Z3\n"),
    case("a difference on a^6 b^6 only, beyond the search", desc=machine("tests/prove/machines/anbn_but_a6b6.ctr"),
         args=REF + ("--max-length", "11", "--prove"), files={"ref.ctr": ANBN},
         stdout=b"no difference on 4095 strings up to length 11\n"
                b'DIFFERENT: "aaaaaabbbbbb": expected ACCEPT, got REJECT (halted in #b6, c1 = 0, c2 = 1); length 12,'
                b' shortest: no shorter string differs\n',
         status=1),
    # On "b" the moves that read nothing reach, with one symbol read, the
    # configuration that "a" reaches by a read: the difference is "b", not
    # the longer "ab".
    case("the proof's difference is the shortest", desc=READ_OR_NOT.replace(b"#acc, =", b"#acc, +"),
         args=REF + ("--max-length", "0", "--prove"), files={"ref.ctr": READ_OR_NOT},
         stdout=b"no difference on 1 string up to length 0\n"
                b'DIFFERENT: "b": expected ACCEPT, got REJECT (halted in #acc, c1 = 1, c2 = 0); length 1, shortest: no shorter'
                b' string differs\n',
         status=1),
    # "a" and "b" reach the same configuration where the reference accepts
    # and the description has halted with input left: the difference is "a",
    # the first of its length, as the search gives it.
    case("the proof's difference is the first of its length", desc=b"(#, z, *, *) -> (#, =, =)\n",
         args=REF + ("--max-length", "0", "--prove", "--alphabet", "ab"),
         files={"ref.ctr": b"(#, a, *, *) -> (#p, =, =)\n(#p, , *, *) -> (#x, =, =)\n(#, b, *, *) -> (#x, =, =)\n"},
         stdout=b"no difference on 1 string up to length 0\n"
                b'DIFFERENT: "a": expected ACCEPT, got REJECT (halted in #, c1 = 0, c2 = 0, input left); length 1, shortest:'
                b' no shorter string differs\n',
         status=1),
] + [
    # Differences far beyond the exploration: the runs' own search finds them,
    # each the shortest.
    case("a difference on a long string: " + name, desc=machine("tests/prove/machines/%s.ctr" % name),
         args=REF + ("--prove",), files={"ref.ctr": machine(reference)},
         stdout=b"no difference on %d strings up to length 10\n" % strings + b'DIFFERENT: "' + text + b'": ' + outcomes
                + b"; length %d, shortest: no shorter string differs\n" % len(text),
         status=1)
    for name, reference, strings, text, outcomes in [
        ("anbn_a12_first_b_not_counted", "examples/anbn.ctr", 2047, b"a" * 12 + b"b" * 12,
         b"expected ACCEPT, got REJECT (halted in #b, c1 = 1, c2 = 0)"),
        ("anbn_and_a23b24", "examples/anbn.ctr", 2047, b"a" * 23 + b"b" * 24,
         b"expected REJECT (halted in #b, c1 = 0, c2 = 0, input left), got ACCEPT"),
        ("anbn_but_a37b37", "examples/anbn.ctr", 2047, b"a" * 37 + b"b" * 37,
         b"expected ACCEPT, got REJECT (halted in #b37, c1 = 0, c2 = 1)"),
        ("anbn_up_to_1000", "examples/anbn.ctr", 2047, b"a" * 1001 + b"b" * 1001,
         b"expected ACCEPT, got REJECT (halted in #1000, c1 = 1000, c2 = 0, input left)"),
        ("an_mod32", "tests/prove/machines/an_mod16.ctr", 11, b"a" * 16,
         b"expected ACCEPT, got REJECT (halted in #left, c1 = 0, c2 = 1)"),
        ("equal_ab_surplus_in_states", "examples/equal_ab.ctr", 2047, b"aaaaaabbaabbbbb",
         b"expected REJECT (halted in #, c1 = 1, c2 = 0), got ACCEPT"),
    ]
] + [
    case("the proof's difference with the traces", desc=SHORT, args=REF + ("--max-length", "5", "--prove", "--trace"),
         files={"ref.ctr": ANBN},
         stdout=b"no difference on 63 strings up to length 5\n"
                b'DIFFERENT: "aaabbb": expected ACCEPT, got REJECT (halted in #3, c1 = 3, c2 = 0, input left); length 6,'
                b' shortest: no shorter string differs\n'
                b"trace on the reference ref.ctr:\n"
                + trace("#", "aaabbb") + step("#", "aabbb", 1, 5) + step("#", "abbb", 2, 5) + step("#", "bbb", 3, 5)
                + step("#b", "bb", 2, 6) + step("#b", "b", 1, 7) + step("#b", "", 0, 7)
                + b"trace on m.ctr:\n"
                + trace("#", "aaabbb") + step("#1", "aabbb", 1, 1) + step("#2", "abbb", 2, 2)
                + step("#3", "bbb", 3, 3),
         status=1),
    case("a description that may run for ever", desc=LOOPS,
         args=REF + ("--max-length", "2", "--prove"), files={"ref.ctr": ANBN},
         stdout=b"no difference on 7 strings up to length 2\n"
                b"PROVEN where both halt: on every string over {a, b} on which both halt, m.ctr and the reference"
                b" ref.ctr have the same outcome; m.ctr may run for ever: its moves that read nothing could go round"
                b" #3 without using up a counter (a test line with a string that leads it to #3 would show whether"
                b" it does); certificate of 24 locations, 63 obligations checked by Z3\n"
                b"detail: m.ctr: its moves that read nothing can go round #3 without lowering a counter that they"
                b" never raise\n",
         status=4),
] + [
    # Pairs whose invariants need more than inequalities over two counters
    # with coefficients 1 and 2 and congruences modulo 2 and 3: d2 - 3*d1
    # >= 1 where the reference has halted, bounds d1 >= 6 and d1 <= 5,
    # congruences modulo 5, 7 and 16, and d1 != 0 mod 5 where the states
    # forget the remainder.
    case("proven with %s: %s against %s" % (what, description, reference),
         desc=machine("tests/prove/machines/%s.ctr" % description), args=REF + ("--prove",),
         files={"ref.ctr": machine("tests/prove/machines/%s.ctr" % reference)},
         stdout=b"no difference on %d strings up to length 10\n" % strings + b"PROVEN: m.ctr and the reference ref.ctr"
                + SAME.replace(b"{a, b}", alphabet) + b"; certificate of %d locations, %d obligations checked by Z3\n"
                % size)
    for what, reference, description, strings, alphabet, size in [
        ("a coefficient of 3", "an_bm_m_le_3n", "an_bm_m_le_3n_counting_both", 2047, b"{a, b}", (65, 128)),
        ("a coefficient of 3", "an_bm_m_le_3n_counting_both", "an_bm_m_le_3n", 2047, b"{a, b}", (77, 156)),
        ("a lower bound", "an_ge_6_by_states", "an_ge_6", 11, b"{a}", (33, 52)),
        ("an upper bound", "an_b_n_le_5_counted_twice", "an_b_n_le_5", 2047, b"{a, b}", (93, 165)),
        ("congruences modulo 5", "an_mod5", "an_mod5_by_states", 11, b"{a}", (41, 72)),
        ("congruences modulo 16", "an_mod16", "an_mod16_by_states", 11, b"{a}", (305, 578)),
        ("incongruences modulo 5", "an_mod5_by_states", "an_mod5", 11, b"{a}", (26, 42)),
        ("incongruences modulo 7", "an_mod7_by_states", "an_mod7", 11, b"{a}", (36, 58)),
    ]
] + [
    # After the reference's moves that read nothing, d1 is any number but 3.
    case("beyond the prover's constraints", desc=machine("tests/prove/machines/a3_counted.ctr"),
         args=REF + ("--prove",), files={"ref.ctr": machine("tests/prove/machines/a3_by_states.ctr")},
         stdout=b"no difference on 11 strings up to length 10\n"
                b"UNKNOWN: no proof for every string over {a}: could not rule out a string that the reference"
                b" rejects, halting in #left after reading it all, with its c1 above 0 and c2 at 0, and m.ctr accepts,"
                b" halting in #s3 after reading it all, with its c1 and c2 at 0; no string up to length 31491 differs,"
                b" nor any of 122048 tries of strings of repeated blocks, up to 8192 symbols long; test lines with"
                b" longer strings of that kind may find one\n"
                b"detail: the invariant found does not exclude the halt at #left #s3 end c1>0 c2=0 d1=0 d2=0, where"
                b" the reference rejects and the description accepts\n",
         status=4),
    case("no proof, and strings that reach the step bound", desc=POWERS, args=REF + ("--prove",),
         files={"ref.ctr": ANBN},
         stdout=b"no difference on 2047 strings up to length 10\nUNKNOWN: " + POWERS_UNKNOWN + b"\ndetail: " +
                POWERS_DETAIL + b"\n",
         status=4),
    case("both may run for ever", desc=LOOPS, args=REF + ("--max-length", "2", "--prove"),
         files={"ref.ctr": LOOPS_TWO},
         stdout=b"no difference on 7 strings up to length 2\n"
                b"PROVEN where both halt: on every string over {a, b} on which both halt, m.ctr and the reference"
                b" ref.ctr have the same outcome; m.ctr may run for ever: its moves that read nothing could go round"
                b" #3 without using up a counter (a test line with a string that leads it to #3 would show whether"
                b" it does); ref.ctr may run for ever: its moves that read nothing could go round #3 and #4 without"
                b" using up a counter (a test line with a string that leads it to one of them would show whether it"
                b" does); certificate of 27 locations, 66 obligations checked by Z3\n"
                b"detail: m.ctr: its moves that read nothing can go round #3 without lowering a counter that they"
                b" never raise; ref.ctr: its moves that read nothing can go round #3, #4 without lowering a counter"
                b" that they never raise\n",
         status=4),
    # Its invariant against itself is beyond the prover's forms, as the
    # reference takes its moves that read nothing before the description:
    # the pairs of states prove it.
    case("a machine against a copy with its states renamed", desc=A3_RENAMED, args=REF + ("--prove",),
         files={"ref.ctr": A3},
         stdout=b"no difference on 11 strings up to length 10\n"
                b"PROVEN: m.ctr and the reference ref.ctr" + SAME.replace(b"{a, b}", b"{a}") +
                b"; certificate of 6 pairs of states, 48 moves compared\n"),
    case("a certificate of pairs of states that holds", desc=RENAMED, args=CHECK,
         files={"ref.ctr": COUNTING_BOTH, "cert.txt": PAIRS},
         stdout=b"certificate cert.txt holds: m.ctr and the reference ref.ctr" + SAME + b"; 60 moves compared\n"),
    case("a certificate of pairs of states without one", desc=RENAMED, args=CHECK,
         files={"ref.ctr": COUNTING_BOTH, "cert.txt": PAIRS.replace(b"pair #p2 #renamed_p2\n", b"")},
         stdout=b"certificate cert.txt fails: the pair #p1 #renamed_p1 leads to #p2 #renamed_p2, which is not listed\n",
         status=1),
    case("a certificate of pairs of states whose moves differ", desc=RENAMED, args=CHECK,
         files={"ref.ctr": COUNTING_BOTH,
                "cert.txt": PAIRS.replace(b"pair # #\n", b"pair # #\npair #b #renamed_rest\n")},
         stdout=b"certificate cert.txt fails: the reference in #b and the description in #renamed_rest make"
                b" different moves at a with c1>0 c2>0\n",
         status=1),
    case("a certificate of pairs of states and locations", desc=RENAMED, args=CHECK,
         files={"ref.ctr": COUNTING_BOTH, "cert.txt": PAIRS + b"location # # a c1=0 c2=0 d1=0 d2=0\n"},
         stderr=b"ctrsim-check: cert.txt: line 11: a location among pairs of states\n", status=2),
    case("no proof after a difference", desc=machine("examples/an_bm_n_le_m.ctr"),
         args=REF + ("--prove",), files={"ref.ctr": ANBN},
         stdout=b'"b": expected REJECT (halted in #, c1 = 0, c2 = 0, input left), got ACCEPT\n', status=1),
    case("the proof in JSON", desc=machine("examples/rewritten/parentheses.ctr"),
         args=REF + ("--max-length", "1", "--prove", "--format", "json"), files=PARENTHESES_FILES,
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "alphabet": "()",\n  "max_length": 1,\n  "cases": [],\n'
                b'  "totals": {"strings": 3, "tests": 0, "differences": 0, "undecided": 0, "listed": 0,'
                b' "complete": true},\n'
                b'  "proof": {"verdict": "PROVEN", "every_string": true, "message": "m.ctr and the reference ref.ctr'
                b' have the same outcome on every string over {(, )}: both halt on every string and they accept the'
                b' same strings; certificate of 9 locations, 24 obligations checked by Z3", "detail": null,'
                b' "string": null}\n}\n'),
    case("no proof in JSON", desc=POWERS, args=REF + ("--max-length", "1", "--prove", "--format", "json"),
         files={"ref.ctr": ANBN},
         stdout=b'{\n  "description": "m.ctr",\n  "reference": "ref.ctr",\n  "tests": null,\n'
                b'  "max_steps": 1000000,\n  "refused": [],\n  "alphabet": "ab",\n  "max_length": 1,\n  "cases": [],\n'
                b'  "totals": {"strings": 3, "tests": 0, "differences": 0, "undecided": 0, "listed": 0,'
                b' "complete": true},\n'
                b'  "proof": {"verdict": "UNKNOWN", "every_string": false, "message": "' + POWERS_UNKNOWN +
                b'", "detail": "' + POWERS_DETAIL + b'", "string": null}\n}\n',
         status=4),
    case("no proof in JUnit: skipped", desc=POWERS, args=REF + ("--max-length", "0", "--prove", "--format", "junit"),
         files={"ref.ctr": ANBN},
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="2" failures="0" errors="0">\n'
                b'  <testsuite name="m.ctr against ref.ctr" tests="2" failures="0" errors="0" skipped="1">\n'
                b'    <properties>\n      <property name="strings" value="1"/>\n'
                b'      <property name="tests" value="0"/>\n      <property name="differences" value="0"/>\n'
                b'      <property name="undecided" value="0"/>\n      <property name="max_length" value="0"/>\n'
                b'    </properties>\n'
                b'    <testcase classname="m.ctr" name="strings of length 0"/>\n'
                b'    <testcase classname="m.ctr" name="every string (proof)">\n'
                b'      <skipped message="UNKNOWN: ' + POWERS_UNKNOWN + b'"/>\n'
                b'    </testcase>\n  </testsuite>\n</testsuites>\n',
         status=4),
    case("the proof in JUnit, one more test case", desc=SHORT,
         args=REF + ("--max-length", "1", "--prove", "--format", "junit"), files={"ref.ctr": ANBN},
         stdout=b'<?xml version="1.0" encoding="UTF-8"?>\n'
                b'<testsuites name="ctrsim-check" tests="3" failures="1" errors="0">\n'
                b'  <testsuite name="m.ctr against ref.ctr" tests="3" failures="1" errors="0" skipped="0">\n'
                b'    <properties>\n      <property name="strings" value="3"/>\n'
                b'      <property name="tests" value="0"/>\n      <property name="differences" value="0"/>\n'
                b'      <property name="undecided" value="0"/>\n      <property name="max_length" value="1"/>\n'
                b'    </properties>\n'
                b'    <testcase classname="m.ctr" name="strings of length 0"/>\n'
                b'    <testcase classname="m.ctr" name="strings of length 1"/>\n'
                b'    <testcase classname="m.ctr" name="every string (proof)">\n'
                b'      <failure type="REJECT" message="&quot;aaabbb&quot;: expected ACCEPT, got REJECT (halted in #3,'
                b' c1 = 3, c2 = 0, input left); length 6, shortest: no shorter string differs"/>\n'
                b'    </testcase>\n  </testsuite>\n</testsuites>\n',
         status=1),
    # --certificate naming an input, by its own name or another one, is
    # refused before anything runs.
] + [
    case("--certificate that is the %s" % what, desc=machine("examples/rewritten/anbn.ctr"),
         args=REF + ("t.tests", "--certificate", path), files={"ref.ctr": ANBN, "t.tests": b"accept ab\n"},
         stderr=b"ctrsim-check: cannot write the certificate to %s: it is the %s\n" % (path.encode(), named), status=2)
    for what, path, named in [("reference", "ref.ctr", b"reference ref.ctr"),
                              ("description by another name", "./m.ctr", b"description m.ctr"),
                              ("tests file", "t.tests", b"tests file t.tests")]
] + [
    case("a certificate that holds", desc=machine("examples/rewritten/parentheses.ctr"), args=CHECK,
         files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE},
         stdout=b"certificate cert.txt holds: m.ctr and the reference ref.ctr have the same outcome on every string"
                b" over {(, )}: both halt on every string and they accept the same strings; 24 obligations checked"
                b" by Z3\n"),
    case("a certificate changed in one constraint", desc=machine("examples/rewritten/parentheses.ctr"), args=CHECK,
         files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE.replace(b"c1 - d2 = 0", b"c1 - d2 = 1", 1)},
         stdout=b"certificate cert.txt fails: reading ( leads from # # ( c1>0 c2=0 d1=0 d2>0 to"
                b" # # ) c1>0 c2=0 d1=0 d2>0 outside its constraints\n",
         status=1),
    case("a certificate without a reachable location", desc=machine("examples/rewritten/parentheses.ctr"),
         args=CHECK,
         files={"ref.ctr": PARENTHESES,
                "cert.txt": CERTIFICATE.replace(b"location # # ) c1>0 c2=0 d1=0 d2>0\n  c1 - d2 = 0\n", b"")},
         stdout=b"certificate cert.txt fails: reading ( leads from # # ( c1>0 c2=0 d1=0 d2>0 to"
                b" # # ) c1>0 c2=0 d1=0 d2>0, which is not listed\n",
         status=1),
    case("a certificate for the machines the other way round", desc=PARENTHESES,
         args=CHECK, files={"ref.ctr": machine("examples/rewritten/parentheses.ctr"), "cert.txt": CERTIFICATE},
         stdout=b"certificate cert.txt fails: reading ( leads from # # ( c1>0 c2=0 d1=0 d2>0 to"
                b" # # ( c1>0 c2>0 d1>0 d2>0, which is not listed\n",
         status=1),
    case("a malformed certificate", desc=machine("examples/rewritten/parentheses.ctr"), args=CHECK,
         files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE.replace(b"c1 - d2 = 0", b"c1 - d3 = 0", 1)},
         stderr=b"ctrsim-check: cert.txt: line 10: not a constraint: c1 - d3 = 0\n", status=2),
    *[case("a congruence out of range: " + text.decode(), desc=machine("examples/rewritten/parentheses.ctr"),
           args=CHECK, files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE.replace(b"c1 - d2 = 0", text, 1)},
           stderr=b"ctrsim-check: cert.txt: line 10: not a constraint: " + text + b"\n", status=2)
      for text in CONGRUENCES_REFUSED],
    *[case("a congruence in range: " + text.decode(), desc=machine("examples/rewritten/parentheses.ctr"),
           args=CHECK,
           files={"ref.ctr": PARENTHESES,
                  "cert.txt": CERTIFICATE.replace(b"  c1 - d2 = 0\n", b"  c1 - d2 = 0\n  " + text + b"\n", 1)},
           stdout=OUTSIDE if status else b"certificate cert.txt holds: m.ctr and the reference ref.ctr have the same"
                  b" outcome on every string over {(, )}: both halt on every string and they accept the same strings;"
                  b" 24 obligations checked by Z3\n",
           status=status or 0)
      for text, status in CONGRUENCES_READ],
    case("a certificate with incongruences", desc=MOD5, args=CHECK, files=dict(MOD5_FILES, **{"cert.txt": MOD5_CERTIFICATE}),
         stdout=b"certificate cert.txt holds: m.ctr and the reference ref.ctr have the same outcome on every string"
                b" over {a}: both halt on every string and they accept the same strings; 42 obligations checked by"
                b" Z3\n"),
    *[case("a certificate with an incongruence changed: " + text.decode(), desc=MOD5, args=CHECK,
           files=dict(MOD5_FILES, **{"cert.txt": MOD5_CERTIFICATE.replace(b"d1 != 0 mod 5", text, 1)}),
           stdout=b"certificate cert.txt fails: " + reason + b" outside its constraints\n", status=1)
      for text, reason in [
          (b"d1 != 1 mod 5", b"the reference's move of line 9 leads from #1 # end c1=0 c2=0 d1>0 d2=0 to"
                             b" #left # end c1>0 c2=0 d1>0 d2=0"),
          (b"d1 != 0 mod 10", b"the description's move of line 5 leads from #left # end c1>0 c2=0 d1>0 d2=0 to"
                              b" #left #r1 end c1>0 c2=0 d1>0 d2=0"),
      ]],
    *[case("an incongruence malformed: " + text.decode(), desc=MOD5, args=CHECK,
           files=dict(MOD5_FILES, **{"cert.txt": MOD5_CERTIFICATE.replace(b"d1 != 0 mod 5", text, 1)}),
           stderr=b"ctrsim-check: cert.txt: line 38: not a constraint: " + text + b"\n", status=2)
      for text in [b"d1 != 0", b"d1 != 5 mod 5", b"d1 != 0 mod 1", b"d1 >= 0 mod 5"]],
    case("an empty certificate", desc=PARENTHESES, args=CHECK, files={"ref.ctr": PARENTHESES, "cert.txt": b""},
         stderr=b"ctrsim-check: cert.txt: the file is empty\n", status=2),
    case("a certificate with CRLF line ends", desc=machine("examples/rewritten/parentheses.ctr"), args=CHECK,
         files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE.replace(b"\n", b"\r\n")},
         stderr=b"ctrsim-check: cert.txt: line 1: the line ends with a carriage return: the file has CRLF (Windows)"
                b" line ends; write it with LF line ends\n",
         status=2),
    case("a certificate past the limit of constraints", desc=machine("examples/rewritten/parentheses.ctr"),
         args=CHECK,
         files={"ref.ctr": PARENTHESES,
                "cert.txt": CERTIFICATE.replace(b"  c1 - d2 = 0\n", b"  c1 - d2 = 0\n" + b"  c1 - d2 >= 0\n" * 50000, 1)},
         stderr=b"ctrsim-check: cert.txt: line 50010: more than 50000 constraints, the most a certificate may hold\n",
         status=2),
    case("a certificate of comments alone", desc=PARENTHESES, args=CHECK,
         files={"ref.ctr": PARENTHESES, "cert.txt": b"// nothing\n"},
         stderr=b'ctrsim-check: cert.txt: the file has no line "certificate ctrsim 1"\n', status=2),
] + [
    # A certificate checked against machines it is not for: the state that
    # one of them lacks is named, and which machine lacks it.
    case("a certificate for other machines: the %s" % which, desc=machine(desc), args=CHECK,
         files={"ref.ctr": machine(ref),
                "cert.txt": b"certificate ctrsim 1\nalphabet a b\nlocation %s a c1=0 c2=0 d1=0 d2=0\n" % states},
         stderr=b"ctrsim-check: cert.txt: line 3: not a location: the %s has no state #again\n" % which.encode(),
         status=2)
    for which, ref, desc, states in [("description", "examples/anb2n.ctr", "examples/rewritten/anbn.ctr", b"# #again"),
                                     ("reference", "examples/rewritten/anbn.ctr", "examples/anb2n.ctr", b"#again #")]
] + [
    case("a certificate that cannot be read", desc=PARENTHESES, args=CHECK, files={"ref.ctr": PARENTHESES},
         stderr=b"ctrsim-check: cannot read cert.txt: No such file or directory\n", status=2),
    case("a certificate for a description that does not load", desc=b"(#, a, *, *) -> (#, +, =)\n(#, a, *, *) -> (#b, +, =)\n",
         args=CHECK, files={"ref.ctr": PARENTHESES, "cert.txt": CERTIFICATE},
         stderr=b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,*,*)\n",
         status=3),
    case("--check-certificate with one machine", args=("--check-certificate", "cert.txt", "{desc}"),
         desc=PARENTHESES, stderr=usage(b"expected REF DESCRIPTION after --check-certificate FILE, got 1 file"),
         status=2),
    case("--check-certificate with a reference", args=CHECK + ("--reference", "ref.ctr"), desc=PARENTHESES,
         stderr=usage(b"--reference ref.ctr: not with --check-certificate FILE REF DESCRIPTION"), status=2),
    case("--prove without a reference", args=("{desc}", "t.tests", "--prove"), desc=PARENTHESES,
         stderr=usage(b"--prove: needs --reference REF"), status=2),
]
