"""Every example as a TikZ picture, and a machine with every character that
TeX treats specially, compiled by pdflatex and turned into PNG by pdftoppm.

Run as: compile_latex.py BIN_DIR EXAMPLES_DIR OUT_DIR
OUT_DIR keeps each .tex, .pdf and .png to look at. Each document must
compile without an error, with no character missing from its fonts and no
font made on the fly (a bitmap), into one page.
"""
import concurrent.futures
import os
import subprocess
import sys

# As symbols: every character that TeX treats specially, some that are
# harmless, a byte over 0x7F and a control byte; in names, the underscore.
SPECIAL = b"".join(b"(#%s, %s, *, *) -> (#%s, =, =)\n" % (src, bytes([c]), dst) for src, c, dst in [
    (b"", ord("#"), b"q_1"), (b"q_1", ord("$"), b"q_1"), (b"q_1", ord("%"), b"q_1"), (b"q_1", ord("&"), b"q_1"),
    (b"q_1", ord("~"), b"q_1"), (b"q_1", ord("_"), b""), (b"", ord("^"), b""), (b"", ord("\\"), b"r__x"),
    (b"r__x", ord("{"), b"r__x"), (b"r__x", ord("}"), b"r__x"), (b"r__x", ord("`"), b"r__x"),
    (b"r__x", ord("<"), b"r__x"), (b"r__x", ord("|"), b"q_1"), (b"", 0xE9, b""), (b"", 1, b""), (b"", ord('"'), b""),
]) + b"(#r__x, , >, *) -> (#, -, =)\n"
SPECIAL_INPUT = b"#_^\\{}~%&$`<|\xe9\x01\" a"


def make(bin_dir, args, tex):
    done = subprocess.run([os.path.join(bin_dir, "ctrsim-dot")] + args, capture_output=True, timeout=120)
    if done.returncode != 0:
        return "ctrsim-dot %s: status %d %r" % (" ".join(map(str, args)), done.returncode, done.stderr)
    with open(tex, "wb") as f:
        f.write(done.stdout)
    return None


def compile_one(tex):
    folder, name = os.path.split(tex)
    stem = name[:-4]
    done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name], cwd=folder,
                          capture_output=True, timeout=120)
    with open(os.path.join(folder, stem + ".log"), "rb") as f:
        log = f.read()
    if done.returncode != 0:
        return "%s: pdflatex status %d: %r" % (name, done.returncode, done.stdout[-600:])
    for bad in (b"Missing character", b"mktexpk", b"Overfull"):
        if bad in log or bad in done.stdout + done.stderr:
            return "%s: %s" % (name, bad.decode())
    if b"(1 page" not in log:
        return "%s: not one page" % name
    png = subprocess.run(["pdftoppm", "-png", "-r", "150", "-singlefile", stem + ".pdf", stem], cwd=folder,
                         capture_output=True, timeout=120)
    path = os.path.join(folder, stem + ".png")
    if png.returncode != 0 or not os.path.exists(path):
        return "%s: pdftoppm status %d %r" % (name, png.returncode, png.stderr)
    with open(path, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            return "%s: not a PNG" % name
    return None


def main():
    bin_dir, examples, out = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    os.makedirs(out, exist_ok=True)
    special = os.path.join(out, "special.ctr")
    with open(special, "wb") as f:
        f.write(SPECIAL)
    jobs = []
    for name in sorted(n for n in os.listdir(examples) if n.endswith(".ctr")):
        jobs.append((["--format", "tikz", "--standalone", os.path.join(examples, name)],
                     os.path.join(out, name[:-4] + ".tex")))
    jobs.append((["--format", "tikz", "--standalone", special], os.path.join(out, "special.tex")))
    jobs.append((["--trace", os.fsdecode(SPECIAL_INPUT), "--standalone", special],
                 os.path.join(out, "special_trace.tex")))
    jobs.append((["--trace", "aaabbb", "--standalone", os.path.join(examples, "anbn.ctr")],
                 os.path.join(out, "anbn_trace.tex")))
    problems = [p for p in (make(bin_dir, args, tex) for args, tex in jobs) if p]
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        problems += [p for p in pool.map(compile_one, [tex for _, tex in jobs]) if p]
    for problem in problems:
        print("FAIL " + problem)
    print("%d documents compiled into PNGs in %s, %d problems" % (len(jobs), out, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
