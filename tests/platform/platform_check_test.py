#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/platform-check run whole against a made-up arm64 target, and a
made-up wasm32 one, whose emulator plants one difference at a time in the
runs of one program, built one way (CMake-built or one-file): a changed exit
status, a byte more on standard output or on standard error, a byte more in
its output file, or a silent crash on each first run that a second run would
not repeat. Each must be reported as FAIL for those runs alone, with exit
status 1; so must a fused multiply-add that objdump lists in one program's
object, and for wasm32 a replay of the x87 results that fails; the target
that answers as the reference build must PASS with exit status 0 (wasm32's
with its replay and its system cases).

The check runs from a copy of scripts/ in a scratch tree, so its folders are
that tree's: the reference programs (build/release), the one-file sources
and the cross tools (cmake, ctest, the cross compilers, their objdumps,
qemu-aarch64 and node, first on PATH) are small shell scripts.

  platform_check_test.py SOURCE_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile

from standins import PROGRAM, PROGRAMS, script

# The reference build's x87 recorder, and the replay a target compiler
# "builds": it passes when the recorded file is there.
RECORD = """#!/bin/sh
[ "$1" = record ] && printf 'cases' > "$2"
"""
REPLAY = """#!/bin/sh
[ "$1" = replay ] && [ -e "$2" ]
"""

CMAKE = """#!/bin/sh
# cmake --preset T, cmake --build --preset T [--target PROGRAM]
exe=
[ "$3" = wasm32-wasi ] && exe=.wasm
case "$1" in
  --preset) mkdir -p "build/$2" ;;
  --build)
    for p in ${5:-vision motif conic}; do
      mkdir -p "build/$3/$p" && cp "build/release/$p/$p" "build/$3/$p/$p$exe" || exit 1
    done ;;
esac
"""

# The target compiler: a one-file program "compiles" to its stand-in, an
# object "links" to itself, the planted a * b + c to an object that objdump
# lists with a fused multiply-add, and the x87 replay to REPLAY.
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
  */extended_check.cpp) cp "$(dirname "$0")/../stand-ins/extended_replay" "$out"; exit $? ;;
  "") cp "$obj" "$out"; exit $? ;;
esac
p=$(basename "$src" .cpp)
cp "$(dirname "$(dirname "$src")")/$p/$p" "$out"
"""

# The target's objdump: a fused multiply-add in the planted object, and in
# the objects of the path that ends with FAKE_ONLY when FAKE_FAULT is fused;
# as llvm-objdump spells WebAssembly's when it is called so.
OBJDUMP = """#!/bin/sh
for f; do :; done
if grep -q planted "$f" || { [ "$FAKE_FAULT" = fused ] && case "$f" in *"$FAKE_ONLY") true ;;
                                                              *) false ;; esac; }; then
  case "$0" in
    *llvm-objdump*) printf '       9:      \\tf64x2.fma\\n' ;;
    *) printf '   0:\\tfmadd\\td0, d0, d1, d2\\n' ;;
  esac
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
               PROGRAM.format(name=name, input=infile, output=outfile or "/dev/stdout",
                              redirect=f"> {outfile}" if outfile else ""))
        script(os.path.join(root, "build", "release", "bundle", name + ".cpp"), "// stand-in\n")
    bin_dir = os.path.join(root, "bin")
    script(os.path.join(bin_dir, "cmake"), CMAKE)
    script(os.path.join(bin_dir, "ctest"), "#!/bin/sh\nexit 0\n")
    script(os.path.join(bin_dir, "aarch64-linux-gnu-g++"), CXX)
    script(os.path.join(bin_dir, "aarch64-linux-gnu-objdump"), OBJDUMP)
    script(os.path.join(bin_dir, "qemu-aarch64"), EMULATOR)
    script(os.path.join(root, "build", "release", "tests", "toolkit", "extended_check"), RECORD)
    script(os.path.join(root, "stand-ins", "extended_replay"), REPLAY)
    script(os.path.join(bin_dir, "clang++-14"), CXX)
    script(os.path.join(bin_dir, "llvm-objdump-14"), OBJDUMP)
    # node scripts/wasi-run PROGRAM.wasm: the emulator, after the runner's name.
    script(os.path.join(bin_dir, "node"), EMULATOR.replace("#!/bin/sh\n", "#!/bin/sh\nshift\n", 1))
    return bin_dir


def check(root, bin_dir, target, fault, only):
    state = tempfile.mkdtemp(dir=root)
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""),
               FAKE_FAULT=fault, FAKE_ONLY=only, FAKE_STATE=state, PLATFORM_JOBS="2",
               PLATFORM_STRESS="3", PLATFORM_CAPACITY_SCALE="0.001")
    return subprocess.run([sys.executable, os.path.join(root, "scripts", "platform-check"), target],
                          cwd=root, env=env, capture_output=True, text=True, timeout=600)


# Each target, its executables' suffix, and what its run without a fault
# must report beside PASS.
TARGETS = {"arm64": ("", []),
           "wasm32": (".wasm", ["x87 results replayed: 0 differences", "system cases compared"])}


def main():
    source = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        bin_dir = tree(source, root)
        for target, (exe, reported) in TARGETS.items():
            # (fault, kind, program); no fault: the target answers as the reference.
            cases = [("", "CMake-built", "conic")]
            for kind in ("CMake-built", "one-file"):
                for program, (_, outfile) in PROGRAMS.items():
                    for fault in ("status", "stdout", "stderr", "crash") + (("file",) if outfile else ()):
                        cases.append((fault, kind, program))
            # A fused multiply-add in one program's object.
            cases.append(("fused", "one-file", "conic"))
            if target == "wasm32":
                # The x87 replay built for the target fails.
                cases.append(("status", "replay", "extended_check"))
            for fault, kind, program in cases:
                # The path of the executable: build/T/P/P or build/T/bundle-exe/P
                # (build/wasm32-wasi/... with .wasm), or the replay's.
                only = {"CMake-built": f"/{program}/{program}", "one-file": f"/bundle-exe/{program}",
                        "replay": f"/{program}"}[kind]
                only += ".o" if fault == "fused" else exe
                p = check(root, bin_dir, target, fault, only)
                what = f"{target}: {fault} in the {kind} {program}" if fault else \
                    f"{target}: no difference"
                verdicts = [line.split()[1] for line in p.stdout.splitlines()
                            if line.startswith(target + " ")]
                want = "FAIL" if fault else "PASS"
                differs = [line.strip() for line in p.stdout.splitlines() if " differs on " in line]
                if p.returncode != (1 if fault else 0) or verdicts != [want]:
                    failures.append(f"{what}: exit status {p.returncode}, verdicts {verdicts}, "
                                    f"expected {want}:\n{p.stdout}{p.stderr}")
                elif not fault:
                    missing = [r for r in reported if r not in p.stdout]
                    if missing:
                        failures.append(f"{what}: {missing} not reported:\n{p.stdout}")
                elif fault == "fused":
                    if differs or "fused multiply-add in the programs' own code" not in p.stdout:
                        failures.append(f"{what}: not reported as such:\n{p.stdout}")
                elif kind == "replay":
                    if differs or "x87 results replayed:" not in p.stdout:
                        failures.append(f"{what}: not reported as such:\n{p.stdout}")
                elif not differs or any(not d.startswith(f"{kind} {program} differs")
                                        for d in differs):
                    failures.append(f"{what}: not reported for those runs alone:\n{p.stdout}")
    for f in failures:
        print(f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
