#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""scripts/licence-check on small made-up repositories: a file without the
licence line fails the check and is named, one that REUSE.toml covers or
that carries the line (after a shebang too) passes, and so does this tree.

  licence_test.py CHECKER SOURCE_ROOT
"""
import os
import subprocess
import sys
import tempfile


def check(checker, root):
    return subprocess.run([sys.executable, checker, root], capture_output=True, text=True)


SCRATCH = tempfile.TemporaryDirectory()


def repo(files):
    d = tempfile.mkdtemp(dir=SCRATCH.name)
    for name, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(d, name)), exist_ok=True)
        with open(os.path.join(d, name), "w") as f:
            f.write(text)
    subprocess.run(["git", "init", "-q", d], check=True)
    subprocess.run(["git", "-C", d, "add", "-A"], check=True)
    return d


def main():
    checker, source = sys.argv[1:3]
    failures = []
    good = {
        "a.cpp": "// SPDX-License-Identifier: MIT\nint a;\n",
        "run": "#!/bin/sh\n# SPDX-License-Identifier: MIT\ntrue\n",
        "REUSE.toml": '# SPDX-License-Identifier: MIT\nversion = 1\n[[annotations]]\npath = ["data/**"]\n'
                      'SPDX-License-Identifier = "MIT"\n',
        "data/deep/input.txt": "1 2 3\n",
    }
    p = check(checker, repo(good))
    if p.returncode != 0:
        failures.append(f"a tree where every file is covered fails: {p.stderr.strip()}")
    p = check(checker, repo({**good, "b.hpp": "#pragma once\n// MIT\n", "docs/x.md": "text\n"}))
    if p.returncode == 0 or "b.hpp" not in p.stderr or "docs/x.md" not in p.stderr:
        failures.append(f"files without the line pass or go unnamed: {p.returncode} {p.stderr.strip()}")
    late = {**good, "c.cpp": "\n\n\n// SPDX-License-Identifier: MIT\n"}
    if check(checker, repo(late)).returncode == 0:
        failures.append("a licence line below the first three lines passes")
    if os.path.isdir(os.path.join(source, ".git")):
        p = check(checker, source)
        if p.returncode != 0:
            failures.append(f"this tree: {p.stderr.strip()}")
    for f in failures:
        print(f, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
