"""Standard streams and resources: write and read errors, SIGPIPE, a
terminal, a FIFO, very long tokens, memory running out.

Run as: io_checks.py PROGRAM [--sanitized]
With --sanitized the check that lowers the address-space limit is skipped
(the sanitizers' runtime cannot start under such a limit), and so are the
bounds on peak memory (their allocator copies where the C library's grows in
place).
"""
import contextlib
import os
import pty
import resource
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time

PROGRAM = None
ANBN = b"(#, a, *, =) -> (#, +, =)\n(#, b, >, =) -> (#b, -, =)\n(#b, b, >, =) -> (#b, -, =)\n"
CHECKS = []


def check(fn):
    CHECKS.append(fn)
    return fn


def write_file(directory, name, data):
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def expect(condition, message):
    if not condition:
        raise AssertionError(message)


@check
def write_error_on_full_device(work):
    m = write_file(work, "m.ctr", ANBN)
    with open("/dev/full", "wb") as full:
        done = subprocess.run([PROGRAM, m], input=b"aabb\n" * 10, stdout=full, capture_output=False,
                              stderr=subprocess.PIPE)
    expect(done.returncode == 1, "status %d" % done.returncode)
    expect(done.stderr == b"Error: cannot write to standard output: No space left on device\n", done.stderr)


@check
def write_error_when_output_fills_during_the_run(work):
    # More output than the buffer holds: the error is found mid-run.
    m = write_file(work, "m.ctr", ANBN)
    with open("/dev/full", "wb") as full:
        done = subprocess.run([PROGRAM, "-v", m], input=b"aaaabbbb\n" * 20000, stdout=full, stderr=subprocess.PIPE)
    expect(done.returncode == 1, "status %d" % done.returncode)
    expect(done.stderr == b"Error: cannot write to standard output: No space left on device\n", done.stderr)


@check
def write_error_on_closed_stdout(work):
    m = write_file(work, "m.ctr", ANBN)
    done = subprocess.run([PROGRAM, m], input=b"ab\n", stderr=subprocess.PIPE,
                          preexec_fn=lambda: os.close(1))
    expect(done.returncode == 1, "status %d" % done.returncode)
    expect(done.stderr == b"Error: cannot write to standard output: Bad file descriptor\n", done.stderr)


@check
def write_error_after_another_error_keeps_both_messages(work):
    # The state listing is still buffered when the conflict ends the program.
    m = write_file(work, "m.ctr", b"(#, a, *, *) -> (#, =, =)\n(#, a, *, *) -> (#, =, =)\n")
    with open("/dev/full", "wb") as full:
        done = subprocess.run([PROGRAM, "-v", m], stdout=full, stderr=subprocess.PIPE)
    expect(done.returncode == 1, "status %d" % done.returncode)
    expect(done.stderr == b"Conflicting conditions (semantic error): (0,a,*,*) versus (0,a,*,*)\n"
                          b"Error: cannot write to standard output: No space left on device\n", done.stderr)


@check
def closed_pipe_ends_quietly(work):
    m = write_file(work, "m.ctr", ANBN)
    with open(write_file(work, "in", b"aaaabbbb\n" * 100000), "rb") as inp:
        proc = subprocess.Popen([PROGRAM, m], stdin=inp, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        proc.stdout.read(100)
        proc.stdout.close()
        err = proc.stderr.read()
        proc.wait(timeout=60)
    expect(proc.returncode == -signal.SIGPIPE, "status %d" % proc.returncode)
    expect(err == b"", err)


@check
def read_error_on_stdin(work):
    m = write_file(work, "m.ctr", ANBN)
    directory = os.open(work, os.O_RDONLY)
    try:
        done = subprocess.run([PROGRAM, m], stdin=directory, capture_output=True)
    finally:
        os.close(directory)
    expect(done.returncode == 1, "status %d" % done.returncode)
    expect(done.stdout == b"\n", done.stdout)
    expect(done.stderr == b"Error: cannot read standard input: Is a directory\n", done.stderr)


@check
def out_of_memory_while_loading(work):
    if "--sanitized" in sys.argv:
        return "skipped under the sanitizers"
    lines = [b"(#, a, *, *) -> (#s1, =, =)\n"] + [b"(#s%d, a, *, *) -> (#s%d, =, =)\n" % (i, i + 1)
                                                   for i in range(1, 400000)]
    m = write_file(work, "m.ctr", b"".join(lines))
    limit = 24 << 20

    def lower_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    done = subprocess.run([PROGRAM, m], stdin=subprocess.DEVNULL, capture_output=True, preexec_fn=lower_limit)
    expect(done.returncode == 2, "status %d, stderr %r" % (done.returncode, done.stderr))
    expect(done.stderr in (b"Fatal error: out of dynamic memory\n", b"Fatal error: scanner input buffer overflow\n"),
           done.stderr)
    expect(done.stdout == b"", done.stdout)


def read_until(fd, wanted, seconds):
    got, deadline = b"", time.time() + seconds
    while wanted not in got:
        ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.time()))
        if not ready:
            break
        try:
            chunk = os.read(fd, 4096)
        except OSError:
            break
        if not chunk:
            break
        got += chunk
    return got


@contextlib.contextmanager
def on_terminal(make_args, **streams):
    """Runs the program with a pseudo-terminal; make_args and the streams
    may use the terminal's name and its slave descriptor. Yields (process,
    master descriptor)."""
    master, slave = pty.openpty()
    chosen = {k: (slave if v == "tty" else v) for k, v in streams.items()}
    proc = subprocess.Popen([PROGRAM] + make_args(os.ttyname(slave)), **chosen)
    try:
        yield proc, master
    finally:
        proc.kill()
        proc.wait()
        os.close(master)
        os.close(slave)


@check
def description_from_a_terminal_is_read_line_by_line(work):
    # The error on line 2 must be reported as soon as line 2 is typed, while
    # the terminal stays open.
    with on_terminal(lambda tty: [tty], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE) as (proc, master):
        os.write(master, b"(#, a, *, *) -> (#, =, -)\n")
        err = read_until(proc.stderr.fileno(), b"\n", 10)
        expect(err == b"Caution: possible counter decrement when zero\n", "after line 1: %r" % err)
        os.write(master, b"x\n")
        err = read_until(proc.stderr.fileno(), b"\n", 10)
        expect(err == b'Parse error: line 2, 0, "x"\n', "after line 2: %r" % err)
        proc.wait(timeout=10)
        expect(proc.returncode == 1, "status %d" % proc.returncode)


@check
def description_from_a_terminal_ends_at_end_of_file(work):
    with on_terminal(lambda tty: [tty], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=subprocess.PIPE) as (proc, master):
        os.write(master, ANBN + b"\x04")  # the terminal's end-of-file character
        out, err = proc.communicate(b"ab\n", timeout=10)
        expect((out, err, proc.returncode) == (
            b"               #,                   ab,   0,   0\n"
            b"               #,                    b,   1,   0\n"
            b"              #b,                     ,   0,   0\n----ACCEPT\n\n", b"", 0), (out, err))


@check
def prompt_shows_on_a_terminal_before_input(work):
    m = write_file(work, "m.ctr", ANBN)
    with on_terminal(lambda tty: ["-v", m], stdin="tty", stdout="tty", stderr=subprocess.PIPE) as (proc, master):
        got = read_until(master, b"Enter a string (ctrl-D to exit): ", 10)
        expect(got.endswith(b"Enter a string (ctrl-D to exit): "), "before input: %r" % got[-80:])
        os.write(master, b"ab\n")
        got = read_until(master, b"----ACCEPT\r\nEnter a string (ctrl-D to exit): ", 10)
        expect(got.endswith(b"----ACCEPT\r\nEnter a string (ctrl-D to exit): "), "after a line: %r" % got[-200:])
        os.write(master, b"\x04")
        proc.wait(timeout=10)
        expect(proc.returncode == 0, "status %d" % proc.returncode)


@check
def description_from_a_fifo(work):
    path = os.path.join(work, "fifo")
    os.mkfifo(path)

    def writer():
        with open(path, "wb") as f:
            for _ in range(2000):
                f.write(b"// a comment line to fill the pipe\n")
            f.write(ANBN)

    t = threading.Thread(target=writer)
    t.start()
    done = subprocess.run([PROGRAM, path], input=b"aabb\n", capture_output=True, timeout=30)
    t.join()
    expect(done.returncode == 0 and done.stderr == b"" and done.stdout.endswith(b"----ACCEPT\n\n"), done)


def peak_kib(args, stdin_data):
    with tempfile.NamedTemporaryFile("r") as report:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, PROGRAM] + args, input=stdin_data,
                              capture_output=True, timeout=300)
        return done, int(report.read().split()[-1])


@check
def comment_line_of_100_megabytes(work):
    size = 100 << 20
    with open(os.path.join(work, "m.ctr"), "wb") as f:
        f.write(b"//")
        chunk = b"x" * (1 << 20)
        for _ in range(100):
            f.write(chunk)
        f.write(b"\n" + ANBN)
    done, peak = peak_kib([os.path.join(work, "m.ctr")], b"ab\n")
    expect(done.returncode == 0 and done.stderr == b"" and done.stdout.endswith(b"----ACCEPT\n\n"), done.stderr)
    # The buffer holds the one long token, at most doubled. The sanitizers'
    # allocator copies on every growth, so their peak says nothing here.
    if "--sanitized" not in sys.argv:
        expect(peak * 1024 < 2 * size + (16 << 20), "peak %d KiB" % peak)
    return "peak %d KiB for a %d-byte token" % (peak, size + 2)


@check
def state_name_of_10_megabytes(work):
    name = b"#" + b"n" * (10 << 20)
    m = write_file(work, "m.ctr", b"(#, a, *, *) -> (" + name + b", +, =)\n(" + name + b", b, >, *) -> (#, -, =)\n")
    done, peak = peak_kib([m], b"ab\n")
    expect(done.returncode == 0 and done.stderr == b"", done.stderr)
    expect(done.stdout == b"               #,                   ab,   0,   0\n"
                          + name + b",                    b,   1,   0\n"
                          b"               #,                     ,   0,   0\n----ACCEPT\n\n", done.stdout[:100])
    # The scanner's buffer, the name's own copy and the output of the trace.
    if "--sanitized" not in sys.argv:
        expect(peak * 1024 < 6 * len(name) + (16 << 20), "peak %d KiB" % peak)
    return "peak %d KiB" % peak


@check
def token_longer_than_its_length_can_count(work):
    # A comment of 2^31 bytes (zero bytes, from a sparse file) is longer
    # than the signed 32-bit yyleng can count.
    if "--sanitized" in sys.argv:
        return "skipped under the sanitizers"
    path = os.path.join(work, "m.ctr")
    with open(path, "wb") as f:
        f.write(b"//")
        f.seek(2 + (1 << 31))
        f.write(b"\n" + ANBN)
    done = subprocess.run([PROGRAM, path], stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
    expect((done.returncode, done.stderr) == (2, b"Fatal error: scanner input buffer overflow\n"),
           (done.returncode, done.stderr))


def main():
    global PROGRAM
    PROGRAM = os.path.abspath(sys.argv[1])
    passed = failed = 0
    for fn in CHECKS:
        with tempfile.TemporaryDirectory() as work:
            try:
                note = fn(work)
                passed += 1
                print("ok   %s%s" % (fn.__name__, " (%s)" % note if note else ""))
            except Exception as e:  # noqa: BLE001 - report every failing check
                failed += 1
                print("FAIL %s: %s" % (fn.__name__, e))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
