#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compiles each one-file program with nothing but a judge's flags
(`-std=c++20 -O2`) under every compiler given, then runs it beside the
CMake-built program on the bundled example (also with --help, --version and
refused arguments), the capacity input, generated stress inputs and many
answers under a file size limit: output file, standard output, standard error
and exit status must be byte-identical.
A bundle above a judge's 64 KiB is refused.

  compare_bundles.py --bundles DIR --cxx g++ --cxx clang++
                     --program vision=PATH ... [--stress N] [--seed S]
"""
import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import workloads  # noqa: E402
from workloads import CAPACITY, STRESS  # noqa: E402

JUDGE_FLAGS = ["-std=c++20", "-O2"]
JUDGE_LIMIT = 64 * 1024  # bytes of source a judge takes


# Command lines beside the plain run: help, version and the refusals.
ARGUMENTS = [["--help"], ["--version"], ["-h"], ["--help", "--version"]]


# Inputs of many short answers, run under a file size limit that falls inside
# a line (SIGXFSZ at its default): the same message and whole lines.
BULK = {"vision": b"1 5 20000" + b" 7" * 20000,
        "motif": b"1 2 ??\n" * 5000,
        "conic": b"100000\n1 0 1 0 0 -1 1 0 1 0 0 -1\n"}
FILE_SIZE_LIMIT = {"vision": 8191, "motif": 8191, "conic": 70001}  # conic writes 32768 lines at once


def run(exe, program, data, scratch, arguments=(), file_size=None):
    r = workloads.run([exe, *arguments], program, data, timeout=600, parent=scratch,
                      file_size=file_size)
    if list(arguments) == ["--version"]:
        # The extended type is the build's own: a build that forces the
        # software type (soft) says so, a judge's build does not.
        r = r._replace(stdout=r.stdout.replace(b"software, EXT::Float80", b"native, long double"))
    return r


def compile_bundle(cxx, source, exe):
    p = subprocess.run([cxx, *JUDGE_FLAGS, source, "-o", exe], capture_output=True, text=True)
    if p.returncode != 0:
        return f"{cxx} {' '.join(JUDGE_FLAGS)} {source} failed:\n{p.stderr}"
    return None


def describe(result):
    return (f"status {result.status}, output file "
            f"{'absent' if result.written is None else f'{len(result.written)} bytes'}, "
            f"stdout {len(result.stdout)} bytes, stderr {result.stderr[:200]!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bundles", required=True)
    ap.add_argument("--cxx", action="append", required=True)
    ap.add_argument("--program", action="append", required=True, help="name=path of the built program")
    ap.add_argument("--stress", type=int, default=300)
    ap.add_argument("--seed", type=int, default=20261222)
    args = ap.parse_args()
    built = dict(p.split("=", 1) for p in args.program)
    rng = random.Random(args.seed)
    failures = []
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for program in built:
            with open(os.path.join(args.bundles, program + ".cpp"), encoding="utf-8") as f:
                text = f.read()
            lines = text.split("\n", 2)
            if not lines[0].startswith("// SPDX-License-Identifier: MIT"):
                sys.exit(f"{program}.cpp: the first line does not give the licence")
            if len(lines) < 2 or not lines[1].startswith(f"// {program}: one-file source made from commit "):
                sys.exit(f"{program}.cpp: the second line does not name the commit")
            if '#include "' in text:
                sys.exit(f"{program}.cpp: a project include is left in")
            size = len(text.encode("utf-8"))
            if size > JUDGE_LIMIT:
                sys.exit(f"{program}.cpp: {size} bytes, above a judge's limit of {JUDGE_LIMIT}")
        exes = {}
        jobs = {}
        for program in built:
            for cxx in args.cxx:
                exe = os.path.join(scratch, f"{program}-{os.path.basename(cxx)}")
                exes[(program, cxx)] = exe
                jobs[pool.submit(compile_bundle, cxx, os.path.join(args.bundles, program + ".cpp"),
                                 exe)] = exe
        errors = [e for e in (j.result() for j in jobs) if e]
        if errors:
            sys.exit("\n".join(errors))
        print(f"compiled {len(exes)} bundles with only {' '.join(JUDGE_FLAGS)}")
        for program, reference in built.items():
            inputs = []
            inputs.append(("example", workloads.example(program)))
            inputs.append(("capacity", CAPACITY[program](rng).encode("latin-1")))
            for i in range(args.stress):
                inputs.append((f"stress {i}", STRESS[program](rng).encode("latin-1")))

            for a in ARGUMENTS:
                inputs.append((f"the example with {' '.join(a)}", inputs[0][1], a))
            inputs.append((f"many answers under a file size limit of {FILE_SIZE_LIMIT[program]} "
                           "bytes", BULK[program], (), FILE_SIZE_LIMIT[program]))

            def compare(item):
                name, data, *rest = item
                arguments = rest[0] if rest else ()
                limit = rest[1] if len(rest) > 1 else None
                want = run(reference, program, data, scratch, arguments, limit)
                bad = []
                if limit is not None and (want.status != 1 or b"File too large" not in want.stderr):
                    bad.append(f"{program} under a file size limit: status {want.status}, "
                               f"stderr {want.stderr[:200]!r}")
                for cxx in args.cxx:
                    got = run(exes[(program, cxx)], program, data, scratch, arguments, limit)
                    if got != want:
                        bad.append(f"{program} bundle ({cxx}) differs on {name} "
                                   f"({len(data)} bytes, first {data[:80]!r}):\n"
                                   f"  built:  {describe(want)}\n  bundle: {describe(got)}")
                return want.status, bad

            statuses = {}
            for status, bad in pool.map(compare, inputs):
                statuses[status] = statuses.get(status, 0) + 1
                failures += bad
            summary = ", ".join(f"{n} with status {s}" for s, n in sorted(statuses.items()))
            print(f"{program}: {len(inputs)} inputs ({summary}) compared")
    if failures:
        print("\n".join(failures[:20]))
        sys.exit(f"{len(failures)} differences")
    print("every bundle matches its built program")


if __name__ == "__main__":
    main()
