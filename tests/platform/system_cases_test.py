#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The platform check's system cases (links between output and input, a file
size limit, memory running out) against a made-up WebAssembly target whose
emulator plants one difference at a time in every run: a changed exit
status, a byte more on standard output, on standard error, in the output
file, or in the input file. Each must be a failure of the target; the target
that runs as the reference build must pass, with the cases that WASI cannot
run as Linux does said so, one note each.

The reference programs and the target's are small shell scripts that answer
with a checksum of the input and refuse an output that is the input, as the
programs do; the target compiler copies them.

  system_cases_test.py SOURCE_ROOT
"""
import importlib.machinery
import importlib.util
import os
import sys
import tempfile

from standins import PROGRAM, PROGRAMS, script

CXX = """#!/bin/sh
out=
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out=$2; shift ;;
    *.cpp) src=$1 ;;
  esac
  shift
done
p=$(basename "$src" .cpp)
cp "$(dirname "$(dirname "$src")")/$p/$p" "$out"
"""

EMULATOR = """#!/bin/sh
"$@"
status=$?
case "$FAKE_FAULT" in
  status) status=$((status + 3)) ;;
  stdout) printf x ;;
  stderr) printf x >&2 ;;
  file) for f in vision05.out conic03.out; do [ -e $f ] && printf x >> $f; done ;;
  input) for f in vision05.in in.txt conic03.in; do [ -e $f ] && printf x >> $f; done ;;
esac
exit $status
"""


def load(source):
    path = os.path.join(source, "scripts", "platform-check")
    loader = importlib.machinery.SourceFileLoader("platform_check", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def main():
    check = load(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as root:
        release = os.path.join(root, "release")
        programs = {}
        for name, (infile, outfile) in PROGRAMS.items():
            programs[name] = os.path.join(release, name, name)
            script(programs[name], PROGRAM.format(
                name=name, input=infile, output=outfile or "/dev/stdout",
                redirect=f"> {outfile}" if outfile else ""))
            script(os.path.join(release, "bundle", name + ".cpp"), "// stand-in\n")
        check.RELEASE = release
        cxx = os.path.join(root, "bin", "cxx")
        emulator = os.path.join(root, "bin", "emulator")
        script(cxx, CXX)
        script(emulator, EMULATOR)
        for fault in ("", "status", "stdout", "stderr", "file", "input"):
            t = check.Target("fake", cxx, [emulator], "wasm", static=False, system=True)
            t.build = os.path.join(root, "build", "fake")
            os.makedirs(os.path.join(t.build, "bundle-exe"), exist_ok=True)
            t.env = dict(os.environ, FAKE_FAULT=fault)
            report = check.Report(t)
            check.check_system(t, report, programs, programs, root)
            if fault and not report.failures:
                failures.append(f"a byte planted ({fault}) in every run: no failure reported")
            if not fault:
                if report.failures:
                    failures.append("the target that runs as the reference fails: "
                                    + " | ".join(report.failures))
                notes = [a for a in report.asides if "not compared" in a]
                # The absolute link, for vision and conic, each build.
                if len(notes) != 4:
                    failures.append(f"{len(notes)} cases said not comparable, expected 4: {notes}")
    for f in failures:
        print(f, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("the system cases report each planted difference, and pass the reference")


if __name__ == "__main__":
    main()
