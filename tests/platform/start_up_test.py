#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The programs linked with start-up code that changes the floating-point
state: -mpc32 and -mpc64 (g++ on x86) lower the x87 precision, fast-math at
link time (-ffast-math, -Ofast, clang's -funsafe-math-optimizations) sets
flush-to-zero and denormals-are-zero. No compile-time test sees them; each
program sets the state back first. Every build given, and each one-file
program compiled and linked with such command lines, must give the right
answers on the inputs that the changed state gets wrong
(workloads.START_UP_CASES) and the plain build's on the example and stress
inputs.

  start_up_test.py --program NAME=PATH --variant NAME:FLAGS=PATH ...
                   [--bundles DIR --gxx G++ --clangxx CLANG++ [--x86]] [--stress N]
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import workloads  # noqa: E402
from workloads import START_UP_CASES, STRESS  # noqa: E402


def bundle_builds(args, scratch):
    """(program, command lines, exe) of each one-file program built with the
    command lines that link the start-up code: compiled once, then linked
    with each link-time flag, and compiled whole with the others."""
    jobs = []
    for program in workloads.FILES:
        source = os.path.join(args.bundles, program + ".cpp")
        obj = os.path.join(scratch, f"{program}-gxx.o")
        links = ["-ffast-math"] + (["-mpc64", "-mpc32"] if args.x86 else [])
        jobs.append(("compile", program, [args.gxx, "-std=c++20", "-O2", "-c", source, "-o", obj],
                     [(f"g++ -c, then g++ {flag}", [args.gxx, obj, flag]) for flag in links]))
        whole = [(args.gxx, "-Ofast -fno-fast-math"),
                 (args.gxx, "-O2 -ffast-math -fno-unsafe-math-optimizations -fno-finite-math-only")]
        if args.clangxx:
            whole += [(args.clangxx, "-O2 -funsafe-math-optimizations"),
                      (args.clangxx, "-Ofast -fno-fast-math")]
        for cxx, flags in whole:
            jobs.append(("whole", program, [cxx, "-std=c++20", *flags.split(), source],
                         [(f"{os.path.basename(cxx)} {flags}", [])]))
    return jobs


def build(job, scratch):
    """Runs a compile and its links; returns ([(program, label, exe)], error or None)."""
    kind, program, compile_cmd, links = job
    built = []
    if kind == "compile":
        p = subprocess.run(compile_cmd, capture_output=True, text=True)
        if p.returncode != 0:
            return [], f"{' '.join(compile_cmd)}:\n{p.stderr}"
        for label, cmd in links:
            exe = os.path.join(scratch, program + re.sub(r"\W+", "_", label))
            p = subprocess.run(cmd + ["-o", exe], capture_output=True, text=True)
            if p.returncode != 0:
                return [], f"{' '.join(cmd)}:\n{p.stderr}"
            built.append((program, label, exe))
        return built, None
    label = links[0][0]
    exe = os.path.join(scratch, program + re.sub(r"\W+", "_", label))
    p = subprocess.run(compile_cmd + ["-o", exe], capture_output=True, text=True)
    if p.returncode != 0:
        return [], f"{' '.join(compile_cmd)}:\n{p.stderr}"
    return [(program, label, exe)], None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", action="append", required=True, help="name=path of the plain build")
    ap.add_argument("--variant", action="append", default=[], help="name:flags=path")
    ap.add_argument("--bundles")
    ap.add_argument("--gxx")
    ap.add_argument("--clangxx")
    ap.add_argument("--x86", action="store_true", help="g++ takes -mpc32 and -mpc64")
    ap.add_argument("--stress", type=int, default=60)
    args = ap.parse_args()
    plain = dict(p.split("=", 1) for p in args.program)
    builds = []  # (program, how it was built, exe)
    for v in args.variant:
        name, path = v.split("=", 1)
        program, flags = name.split(":", 1)
        builds.append((program, f"CMake build linked with {flags}", path))
    failures = []
    with tempfile.TemporaryDirectory() as scratch, \
            concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        if args.bundles:
            exes = os.path.join(scratch, "exe")
            os.makedirs(exes)
            for built, error in pool.map(lambda j: build(j, exes), bundle_builds(args, scratch)):
                if error:
                    failures.append(f"one-file program: {error}")
                builds += [(p, f"one-file, {label}", exe) for p, label, exe in built]
        rng = random.Random(2027)
        inputs = {p: [("example", workloads.example(p))] +
                  [(f"stress {k}", STRESS[p](rng).encode("latin-1")) for k in range(args.stress)]
                  for p in plain}

        def check(item):
            program, how, exe = item
            bad = []
            for case_program, data, right in START_UP_CASES:
                if case_program != program:
                    continue
                got = workloads.run([exe], program, data, parent=scratch)
                if got.status != 0 or workloads.answers(got) != right:
                    bad.append(f"{program} ({how}) on {data!r}: status {got.status}, answers "
                               f"{workloads.answers(got)!r}, right {right!r}")
            for name, data in inputs[program]:
                want = workloads.run([plain[program]], program, data, parent=scratch)
                got = workloads.run([exe], program, data, parent=scratch)
                if got != want:
                    bad.append(f"{program} ({how}) differs from the plain build on its {name}")
            return bad

        for bad in pool.map(check, builds):
            failures += bad
    for program, how, _ in builds:
        print(f"{program}: {how}")
    if failures:
        print("\n".join(failures[:20]))
        sys.exit(f"{len(failures)} failures")
    print(f"{len(builds)} builds with start-up code that changes the floating-point state give the "
          "right answers")


if __name__ == "__main__":
    main()
