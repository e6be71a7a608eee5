# SPDX-License-Identifier: MIT
"""What the platform check's own tests stand in for the programs with: each
answers with a checksum of its input, so that every input gives its own, and
refuses an output that is the input, as the programs do."""
import os
import stat

# Input file and output file (None: standard output) of each program.
PROGRAMS = {"vision": ("vision05.in", "vision05.out"),
            "motif": ("in.txt", None),
            "conic": ("conic03.in", "conic03.out")}

# A program's stand-in, to be formatted with its name, input, output and the
# redirection of its answer.
PROGRAM = """#!/bin/sh
if [ ! -e {input} ]; then echo '{name}: cannot open "{input}"' >&2; exit 1; fi
if [ {output} -ef {input} ]; then echo '{name}: the output is the input' >&2; exit 1; fi
cksum < {input} {redirect}
"""


def script(path, text):
    """An executable file at path holding text, its folders made."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
