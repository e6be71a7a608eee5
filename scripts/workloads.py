# SPDX-License-Identifier: MIT
"""The programs' facts shared by the capacity runs, the platform check and the
bundle comparison: file names, bundled examples, input generators, and how a
program runs in a scratch folder of its own.

Each generator takes a random.Random and returns the input file's text.
`capacity` inputs are the largest each program accepts; `stress` inputs are
small and varied: edge values, near-tolerance conics, free cells, bad bytes,
truncations and refused headers, so two builds of a program that differ
anywhere in their arithmetic or their reading disagree on some of them.
"""

import collections
import contextlib
import os
import resource
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Input and output file of each program; None: the answers go to standard output.
FILES = {"vision": ("vision05.in", "vision05.out"),
         "motif": ("in.txt", None),
         "conic": ("conic03.in", "conic03.out")}


def example(program):
    """The bundled example input of a program, as bytes."""
    with open(os.path.join(ROOT, "examples", program, FILES[program][0]), "rb") as f:
        return f.read()


# One run: exit status, the output file's bytes (None when the program writes
# to standard output or left no file), standard output and standard error.
Run = collections.namedtuple("Run", "status written stdout stderr")


def answers(result):
    """The answers of a run, wherever the program writes them (b"" when none)."""
    return result.stdout if result.written is None else result.written


@contextlib.contextmanager
def scratch(program, data, parent=None):
    """A fresh folder holding the program's input file (none when data is None)."""
    with tempfile.TemporaryDirectory(dir=parent) as d:
        if data is not None:
            with open(os.path.join(d, FILES[program][0]), "wb") as f:
                f.write(data)
        yield d


def collect(program, folder, proc):
    """The Run of a finished subprocess.run in `folder`."""
    outfile = FILES[program][1]
    written = None
    if outfile is not None and os.path.exists(os.path.join(folder, outfile)):
        with open(os.path.join(folder, outfile), "rb") as f:
            written = f.read()
    return Run(proc.returncode, written, proc.stdout, proc.stderr)


def run(cmd, program, data, env=None, timeout=1800, parent=None, file_size=None):
    """Runs cmd (the program, behind any wrapper) in a scratch folder on `data`.

    Standard output and error go to unnamed files, not pipes: a helper process
    that an emulator leaves running (Wine's services) would hold a pipe open,
    and the run would wait for it. `file_size` limits every file it writes
    (ulimit -f), SIGXFSZ at its default as subprocess leaves it."""
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))

    with scratch(program, data, parent) as d, tempfile.TemporaryFile() as out, \
            tempfile.TemporaryFile() as err:
        proc = subprocess.run(cmd, cwd=d, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                              env=env, timeout=timeout,
                              preexec_fn=limit if file_size is not None else None)
        out.seek(0)
        err.seek(0)
        proc.stdout, proc.stderr = out.read(), err.read()
        return collect(program, d, proc)


def vision_capacity(rng, n=100008, q=1000000):
    extremes = ["0", "2147483647", "2147483648", "4294967295", "1"]
    heights = [rng.choice(extremes) if rng.random() < 0.5 else str(rng.getrandbits(32))
               for _ in range(n)]
    queries = ["0", "9223372036854775807", "9223372036854775808", "18446744073709551615"]
    qs = [queries[i % 4] if i % 3 == 0 else str(rng.getrandbits(64)) for i in range(q)]
    return f"{n}\n{' '.join(heights)}\n{q}\n" + "\n".join(qs) + "\n"


def motif_capacity(rng):
    cases = []
    for _ in range(4):
        rows = []
        for _ in range(30):
            row = [rng.choice("01") for _ in range(30)]
            for c in rng.sample(range(30), 6):
                row[c] = "?"
            rows.append("".join(row) + ("01?" * 5 if rng.random() < 0.2 else ""))
        cases.append("30 30\n" + "\n".join(rows))
    return "\n".join(cases) + "\n"


def conic_capacity(rng, t=1000000):
    lines = [str(t)]
    for _ in range(t):
        lines.append(" ".join(str(rng.randint(-9, 9)) for _ in range(12)))
    return "\n".join(lines) + "\n"


CAPACITY = {"vision": vision_capacity, "motif": motif_capacity, "conic": conic_capacity}

# Inputs whose answers start-up code that changes the floating-point state
# gets wrong, with the right answers: a lowered x87 precision (-mpc64 rounds
# conic's invariants and vision's thresholds at 53 bits) and flush-to-zero
# (fast-math's start-up code: conic halves a subnormal coefficient to 0).
START_UP_CASES = [
    ("conic", b"1\n1000000 0 1000000 0 0 1.1\n1000000 0 1000000 0 0 1.1\n", b"N\n"),
    ("vision", b"7\n1275320401 226218169 2418062236 3467465841 1334869457 3497240369 "
               b"1364643985\n1\n1708879630\n", b"1\n"),
    ("conic", b"1\n-1 0 1 0 0 0\n-1 1e-323 1 2 inf 0\n", b"N\n"),
]


def _separator(rng):
    return rng.choice([" ", "\n", "  ", "\t", " -", "\r\n", "\x80", ",", " - "])


def vision_stress(rng):
    n = rng.choice([0, 1, 2, 3, rng.randint(4, 40), rng.randint(40, 3000)])
    style = rng.random()
    if style < 0.3:
        pool = [str(rng.randint(0, 5)) for _ in range(4)]
        heights = [rng.choice(pool) for _ in range(n)]
    elif style < 0.6:
        heights = [str(rng.getrandbits(rng.choice([8, 31, 32]))) for _ in range(n)]
    elif style < 0.75:  # an arithmetic progression that wraps around 32 bits
        base, step = rng.getrandbits(32), rng.getrandbits(rng.choice([8, 20, 31, 32]))
        heights = [str((base + step * i + rng.choice([0, 0, 0, 1, -1])) % (1 << 32))
                   for i in range(1, n + 1)]
    else:
        heights = [rng.choice(["0", "1", "2147483647", "2147483648", "4294967295",
                               str(rng.randint(0, 1000))]) for _ in range(n)]
    q = rng.choice([0, 1, rng.randint(2, 50), rng.randint(50, 2000)])
    qs = [rng.choice(["0", "1", "9223372036854775807", "9223372036854775808",
                      "18446744073709551615", "4294967296", str(rng.getrandbits(64)),
                      str(rng.randint(0, 2000)), str(rng.getrandbits(33))]) for _ in range(q)]
    parts = [str(n)] + heights + [str(q)] + qs
    text = parts[0]
    for p in parts[1:]:
        text += _separator(rng) + p
    text += "\n"
    roll = rng.random()
    if roll < 0.1:
        text = text[:rng.randint(0, len(text))]  # ends early anywhere
    elif roll < 0.14:
        text = rng.choice(["100009", "4294967295", "99999999999"]) + " 1 2 3\n"
    elif roll < 0.18:
        text = f"3 1 2 3 {rng.choice(['4294967295', '2147483648'])} 5 6\n"  # wrapped counts
    return text


def _motif_row(rng, m):
    # Few free cells in wide rows: each row's work grows as 2^free per state.
    free = rng.random() * (1.0 if m <= 8 else 0.35)
    row = "".join("?" if rng.random() < free else rng.choice("01") for _ in range(m))
    roll = rng.random()
    if roll < 0.05 and row:
        row = row[:rng.randint(0, len(row) - 1)] or "1"  # shorter than m
    elif roll < 0.1:
        row += "".join(rng.choice("01?x") for _ in range(rng.randint(1, 40)))  # longer
    elif roll < 0.13 and row:
        i = rng.randrange(len(row))
        row = row[:i] + rng.choice("2x.") + row[i + 1:]
    return row


def motif_stress(rng):
    cases = []
    for _ in range(rng.randint(1, 6)):
        n = rng.choice([0, 1, 2, 3, rng.randint(2, 10), -1])
        m = rng.choice([0, 1, 2, 3, 4, rng.randint(3, 8), rng.randint(8, 14), -2])
        if rng.random() < 0.03:
            m = rng.choice([31, 40])  # refused header
        rows = [_motif_row(rng, max(m, 1)) for _ in range(max(n, 0))]
        sep = rng.choice(["\n", " ", "\n\n", "\t"])
        cases.append(f"{n} {m}" + "".join(sep + r for r in rows))
    text = "\n".join(cases) + "\n"
    roll = rng.random()
    if roll < 0.1:
        text = text[:rng.randint(0, len(text))]
    elif roll < 0.15:
        text += rng.choice(["word\n", "3\n", "2 x\n"])
    return text


def _conic(rng):
    return [rng.randint(-6, 6) for _ in range(6)]


def _translate(c, tx, ty):
    a, b, cc, d, e, f = c
    return [a, b, cc, -2 * a * tx - b * ty + d, -b * tx - 2 * cc * ty + e,
            a * tx * tx + b * tx * ty + cc * ty * ty - d * tx - e * ty + f]


def _rotate(c, cs, sn):
    # x -> cs x - sn y, y -> sn x + cs y, expanded.
    a, b, cc, d, e, f = c
    return [a * cs * cs + b * cs * sn + cc * sn * sn,
            -2 * a * cs * sn + b * (cs * cs - sn * sn) + 2 * cc * sn * cs,
            a * sn * sn - b * sn * cs + cc * cs * cs,
            d * cs + e * sn, -d * sn + e * cs, f]


def _number(rng, v):
    if isinstance(v, int):
        return str(v)
    return rng.choice([repr(v), f"{v:.17g}", f"{v:.9g}", float.hex(v)])


def _conic_tight(rng):
    """Coefficients in the thousands: invariants near 1e7, where rounding to
    double moves them by about the tolerance, so the verdict of a conic against
    itself nudged or mirrored depends on every bit of the extended value (a
    build computing in binary128 or in double answers some of these otherwise)."""
    t = rng.randint(1, 200)
    lines = [str(t)]
    for _ in range(t):
        first = [rng.uniform(-4000, 4000) for _ in range(6)]
        if rng.random() < 0.5:
            second = list(first)
            second[rng.randrange(6)] *= 1 + rng.randint(-50, 50) * 1e-16
        else:
            second = [first[2], first[1], first[0], first[4], first[3], first[5]]
        lines.append(" ".join(repr(x) for x in first + second))
    return "\n".join(lines) + "\n"


def conic_stress(rng):
    if rng.random() < 0.2:
        return _conic_tight(rng)
    t = rng.choice([0, 1, rng.randint(2, 20), rng.randint(20, 400)])
    lines = [str(t)]
    for _ in range(t):
        first = _conic(rng)
        roll = rng.random()
        if roll < 0.3:
            second = _translate(first, rng.randint(-5, 5), rng.randint(-5, 5))
        elif roll < 0.6:
            cs, sn = rng.choice([(0.6, 0.8), (0.8, -0.6), (0.28, 0.96), (2 ** -0.5, 2 ** -0.5)])
            second = _rotate(_translate(first, rng.randint(-3, 3), rng.randint(-3, 3)), cs, sn)
        elif roll < 0.75:
            second = [v + rng.choice([0, 0, 1e-9, -1e-9, 5e-10, 2e-9, 1e-10]) for v in first]
        elif roll < 0.8:
            second = [rng.choice(["inf", "-inf", "nan", "1e308", "-1e308", "0x1p-1074", "1e-320"])
                      for _ in range(6)]
        else:
            second = _conic(rng)
        if rng.random() < 0.1:
            first = [v * rng.choice([2, -1, 0.5]) for v in first]
        lines.append(" ".join(_number(rng, v) if not isinstance(v, str) else v
                              for v in first + second))
    text = "\n".join(lines) + "\n"
    roll = rng.random()
    if roll < 0.1:
        text = text[:rng.randint(0, len(text))]
    elif roll < 0.14:
        text = text.replace(" ", " word ", 1)
    elif roll < 0.17:
        text = rng.choice(["-3\n1 2 3\n", "x\n", "99999999999999999999\n", "7\n1 2 3\n"])
    return text


STRESS = {"vision": vision_stress, "motif": motif_stress, "conic": conic_stress}
