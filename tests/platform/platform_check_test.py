#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/platform-check run whole against a made-up arm64 target whose
emulator plants one difference at a time in the runs of one program, built
one way (CMake-built or one-file): a changed exit status, a byte more on
standard output or on standard error, a byte more in its output file, or a
silent crash on each first run that a second run would not repeat. Each must
be reported as FAIL for those runs alone, with exit status 1; so must a fused
multiply-add that objdump lists in one program's object; the target that
answers as the reference build must PASS with exit status 0.

The check runs from a copy of scripts/ in a scratch tree, so its folders are
that tree's: the reference programs (build/release), the one-file sources
and the cross tools (cmake, ctest, the cross compiler and qemu-aarch64, first
on PATH) are small shell scripts.

  platform_check_test.py SOURCE_ROOT
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

# Input file and output file (None: standard output) of each program.
PROGRAMS = {"vision": ("vision05.in", "vision05.out"),
            "motif": ("in.txt", None),
            "conic": ("conic03.in", "conic03.out")}

# A program's stand-in: its answer is a checksum of its input, so that
# every input gives its own.
PROGRAM = """#!/bin/sh
if [ ! -e {input} ]; then echo '{name}: cannot open "{input}"' >&2; exit 1; fi
cksum < {input} {redirect}
"""

CMAKE = """#!/bin/sh
# cmake --preset T, cmake --build --preset T [--target PROGRAM]
case "$1" in
  --preset) mkdir -p "build/$2" ;;
  --build)
    for p in ${5:-vision motif conic}; do
      mkdir -p "build/$3/$p" && cp "build/release/$p/$p" "build/$3/$p/$p" || exit 1
    done ;;
esac
"""

# The target compiler: a one-file program "compiles" to its stand-in, an
# object "links" to itself, and the planted a * b + c to an object that
# objdump lists with a fused multiply-add.
CXX = """#!/bin/sh
out= src= obj=
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out=$2; shift ;;
    *.cpp) src=$1 ;;
    *.o) obj=${obj:-$1} ;;
  esac
  shift
done
case "$src" in
  */planted.cpp) echo planted > "$out"; exit 0 ;;
  "") cp "$obj" "$out"; exit $? ;;
esac
p=$(basename "$src" .cpp)
cp "$(dirname "$(dirname "$src")")/$p/$p" "$out"
"""

# The target's objdump: a fused multiply-add in the planted object, and in
# the objects of the path that ends with FAKE_ONLY when FAKE_FAULT is fused.
OBJDUMP = """#!/bin/sh
for f; do :; done
if grep -q planted "$f" || { [ "$FAKE_FAULT" = fused ] && case "$f" in *"$FAKE_ONLY") true ;;
                                                              *) false ;; esac; }; then
  printf '   0:\\tfmadd\\td0, d0, d1, d2\\n'
fi
"""

# The emulator runs the program and then plants FAKE_FAULT, in the runs of
# the executables whose path ends with FAKE_ONLY.
EMULATOR = """#!/bin/sh
case "$1" in
  *"$FAKE_ONLY") ;;
  *) FAKE_FAULT= ;;
esac
if [ "$FAKE_FAULT" = crash ]; then
  # Each program's first run on each input ends at once, silently.
  key=$(printf '%s' "$1" | cksum | cut -d' ' -f1)-$(cat ./* 2>/dev/null | cksum | cut -d' ' -f1)
  if [ ! -e "$FAKE_STATE/$key" ]; then
    : > "$FAKE_STATE/$key"
    exit 139
  fi
fi
"$@"
status=$?
case "$FAKE_FAULT" in
  status) [ $status -eq 0 ] && status=3 ;;
  stdout) printf x ;;
  stderr) printf x >&2 ;;
  file) for f in vision05.out conic03.out; do [ -e $f ] && printf x >> $f; done ;;
esac
exit $status
"""


def script(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)


def tree(source, root):
    """The scratch tree: the check's scripts, the examples, the stand-ins."""
    for name in ("platform-check", "workloads.py"):
        os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
        shutil.copy(os.path.join(source, "scripts", name), os.path.join(root, "scripts", name))
    for name, (infile, outfile) in PROGRAMS.items():
        os.makedirs(os.path.join(root, "examples", name))
        shutil.copy(os.path.join(source, "examples", name, infile),
                    os.path.join(root, "examples", name, infile))
        script(os.path.join(root, "build", "release", name, name),
               PROGRAM.format(name=name, input=infile,
                              redirect=f"> {outfile}" if outfile else ""))
        script(os.path.join(root, "build", "release", "bundle", name + ".cpp"), "// stand-in\n")
    bin_dir = os.path.join(root, "bin")
    script(os.path.join(bin_dir, "cmake"), CMAKE)
    script(os.path.join(bin_dir, "ctest"), "#!/bin/sh\nexit 0\n")
    script(os.path.join(bin_dir, "aarch64-linux-gnu-g++"), CXX)
    script(os.path.join(bin_dir, "aarch64-linux-gnu-objdump"), OBJDUMP)
    script(os.path.join(bin_dir, "qemu-aarch64"), EMULATOR)
    return bin_dir


def check(root, bin_dir, fault, only):
    state = tempfile.mkdtemp(dir=root)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
               FAKE_FAULT=fault, FAKE_ONLY=only, FAKE_STATE=state, PLATFORM_JOBS="2",
               PLATFORM_STRESS="3", PLATFORM_CAPACITY_SCALE="0.001")
    return subprocess.run([sys.executable, os.path.join(root, "scripts", "platform-check"), "arm64"],
                          cwd=root, env=env, capture_output=True, text=True, timeout=600)


def main():
    source = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        bin_dir = tree(source, root)
        # (fault, kind, program); no fault: the target answers as the reference.
        cases = [("", "CMake-built", "conic")]
        for kind in ("CMake-built", "one-file"):
            for program, (_, outfile) in PROGRAMS.items():
                for fault in ("status", "stdout", "stderr", "crash") + (("file",) if outfile else ()):
                    cases.append((fault, kind, program))
        # A fused multiply-add in one program's object.
        cases.append(("fused", "one-file", "conic"))
        for fault, kind, program in cases:
            # The path of the executable: build/arm64/P/P or build/arm64/bundle-exe/P.
            only = f"/{program}/{program}" if kind == "CMake-built" else f"/bundle-exe/{program}"
            if fault == "fused":
                only += ".o"
            p = check(root, bin_dir, fault, only)
            what = f"{fault} in the {kind} {program}" if fault else "no difference"
            verdicts = [line.split()[1] for line in p.stdout.splitlines()
                        if line.startswith("arm64 ")]
            want = "FAIL" if fault else "PASS"
            differs = [line.strip() for line in p.stdout.splitlines() if " differs on " in line]
            if p.returncode != (1 if fault else 0) or verdicts != [want]:
                failures.append(f"{what}: exit status {p.returncode}, verdicts {verdicts}, "
                                f"expected {want}:\n{p.stdout}{p.stderr}")
            elif fault == "fused":
                if differs or "fused multiply-add in the programs' own code" not in p.stdout:
                    failures.append(f"{what}: not reported as such:\n{p.stdout}")
            elif fault and (not differs or any(not d.startswith(f"{kind} {program} differs")
                                               for d in differs)):
                failures.append(f"{what}: not reported for those runs alone:\n{p.stdout}")
    for f in failures:
        print(f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
