#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The bundle writer on small made-up projects: what it refuses, and that what
it writes compiles alone and runs as the separate sources do.

  writer_test.py BUNDLE_SCRIPT CXX
"""
import os
import subprocess
import sys
import tempfile

SCRIPT, CXX = sys.argv[1], sys.argv[2]

# A header used by two sources and included twice: inlined once.
COMMON = {
    "lib/util.hpp": '#pragma once\n#include <cstdio>\ninline int twice(int x) { return 2 * x; }\n',
    "lib/deep.hpp": '#pragma once\n#include "util.hpp"\ninline int four(int x) { return twice(twice(x)); }\n',
}

CASES = [
    # name, files, sources in order, expected: ("ok", program output[, text written]) or
    # ("refused", message part)
    ("headers once, includes beside the file and under the root",
     {"a.cpp": '#include "lib/deep.hpp"\n#include "lib/util.hpp"\nint a() { return four(3); }\n',
      "main.cpp": '#include <cstdio>\n#include "lib/util.hpp"\nint a();\n'
                  'int main() { std::printf("%d %d\\n", a(), twice(5)); }\n'},
     ["a.cpp", "main.cpp"], ("ok", "12 10\n")),
    # The overloads would meet in one file: b's call would pick a's pick(int).
    ("same internal name in two sources, as overloads",
     {"a.cpp": 'namespace { int pick(int) { return 1; } }\nint a() { return pick(0); }\n',
      "b.cpp": 'namespace { int pick(long) { return 2; } }\nint b() { return pick(0); }\n',
      "main.cpp": '#include <cstdio>\nint a(); int b();\n'
                  'int main() { std::printf("%d %d\\n", a(), b()); }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("ok", "1 2\n")),
    ("same static variable and function in two sources, a header between",
     {"a.cpp": 'static int counter = 5;\nstatic int get() { return counter; }\nint a() { return get(); }\n',
      "b.cpp": 'static int counter = 7;\n#include "lib/util.hpp"\n'
               'static int get() { return twice(counter); }\nint b() { return get(); }\n',
      "main.cpp": '#include <cstdio>\nint a(); int b();\n'
                  'int main() { std::printf("%d %d\\n", a(), b()); }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("ok", "5 14\n")),
    # Comment lines are left out, and so are comments after code; a raw string
    # literal keeps its lines whole, and a line with a block comment stays as it is.
    ("comment lines dropped, raw strings kept",
     {"lib/doc.hpp": '#pragma once\n// dropped: a header\'s comment\n'
                     'inline int one() { return 1; }  // dropped: after code\n',
      "main.cpp": '#include <cstdio>\n#include "lib/doc.hpp"\n// dropped\n  // dropped too\n'
                  'const char* text = R"x(one\n// kept: inside a raw string\n)x";\n'
                  'const char* url = "a//b";  // dropped: after a literal\n'
                  'int big = 1\'000 /* one // thousand */;\n'
                  'int main() { std::printf("%d %s%s %d", one(), text, url, big); }  // dropped\n'},
     ["main.cpp"], ("ok", "1 one\n// kept: inside a raw string\na//b 1000")),
    # Comments after code and blanks around operators go; literals stay whole,
    # and so do the blanks that keep `a / *p` and `x - -y` what they are.
    ("comments after code and blanks around operators left out, literals kept",
     {"main.cpp": '#include <cstdio>\n'
                  'int main() {\n'
                  '  const char* s = "a // b, c + d";  // dropped\n'
                  "  char slash = '/';  // dropped\n"
                  '  int x = 7, y = 2;\n'
                  '  int* p = &y;\n'
                  '  int q = x / *p;  // not a comment after the change\n'
                  '  int r = x - -y;\n'
                  "  long big = 1'000'000;  // digit separators\n"
                  "  wchar_t w = L'/';  // a prefixed literal: the line kept whole\n"
                  '  std::printf("%s %c %d %d %ld %d %d\\n", s, slash, q, r, big, x + y * 2 - (x ? 1 : 0),\n'
                  '              w == L\'/\');\n'
                  '}\n'},
     ["main.cpp"], ("ok", "a // b, c + d / 3 9 1000000 10 1\n")),
    # The blanks between a name and `(` and between `)` and `{` go in code and
    # in an #if; a #define keeps them, or TWO would take an argument.
    ("blanks before parentheses and braces left out, a #define kept whole",
     {"main.cpp": '#include <cstdio>\n'
                  '#define TWO (2)\n'
                  '#if defined (TWO) && !defined (THREE)\n'
                  'int pick() { return TWO; }\n'
                  '#else\n'
                  'int pick() { return 0; }\n'
                  '#endif\n'
                  'int main() {\n'
                  '  int n = 0;\n'
                  '  for (int i = 0; i < 3; ++i) {\n'
                  '    if (i % 2 == 0) { n += (i + 1) * pick(); }\n'
                  '  }\n'
                  '  std::printf("%d %d\\n", n, (int)sizeof (char));\n'
                  '}\n'},
     ["main.cpp"], ("ok", "8 1\n")),
    # The blanks that separate no tokens go: before a brace, after a keyword,
    # a declarator's * or &, a semicolon's.
    ("blanks that separate no tokens dropped",
     {"main.cpp": '#include <cstdio>\ntemplate <class T>\nT* first(T* p, T& q) { return p ? p : &q; }\n'
                  'int main() {\n  int a[3] = {1, 2, 3}, s = 0;\n  const char* w = "x { y ; z";\n'
                  '  for (int i = 0; i < 3; ++i) {\n    if (a[i] > 1) {\n      s += a[i];\n'
                  '    } else {\n      s -= 1;\n    }\n  }\n'
                  '  std::printf("%d %d %s", s, *first(a, s), w);\n}\n'},
     ["main.cpp"], ("ok", "4 1 x { y ; z")),
    # Code lines go on after `;`, `{` and `}`; a directive, a line a backslash
    # continues, a raw string and a block comment keep lines of their own.
    ("code lines joined after ; { }, directives and raw strings on their own",
     {"main.cpp": '#include <cstdio>\nint one = 1;\nint two = 2;\n#define THREE 3\n'
                  'int three = THREE;\n#if 1\nint four = 4;\n#endif\n'
                  '#define SUM(a, b) \\\n  ((a) + (b))\nint five = SUM(2, 3);\n'
                  'const char* raw = R"x(a;\n#b)x";\nint six = 6; /* c */\nint seven = 7;\n'
                  'int main() {\n  std::printf("%d %s", one + two + three + four + five + six + seven,\n'
                  '              raw);\n}\n'},
     ["main.cpp"], ("ok", "28 a;\n#b", "int one=1;int two=2;\n#define THREE 3\n")),
    # A branch on a build option of the CMake build is left out: the #else or
    # #elif stays, made the #if.
    ("branches on a build option left out",
     {"main.cpp": '#include <cstdio>\n#if SOLVERS_FAST_FLOAT\n#include <nothing_here.h>\n'
                  'int a() { return 1; }\n#elif defined(__cplusplus)\nint a() { return 2; }\n'
                  '#else\nint a() { return 3; }\n#endif\n'
                  '#ifdef SOLVERS_FAST_FLOAT\nint b() { return 4; }\n#else\n#if 1\n'
                  'int b() { return 5; }\n#endif\n#endif\n'
                  'int main() { std::printf("%d %d", a(), b()); }\n'},
     ["main.cpp"], ("ok", "2 5")),
    ("an include that resolves nowhere",
     {"main.cpp": '#include "lib/missing.hpp"\nint main() {}\n'},
     ["main.cpp"], ("refused", 'cannot resolve #include "lib/missing.hpp"')),
    ("a project include inside a conditional",
     {"main.cpp": '#if 1\n#include "lib/util.hpp"\n#endif\nint main() { return twice(0); }\n'},
     ["main.cpp"], ("refused", "inside a conditional")),
    ("a macro left defined for the next source",
     {"a.cpp": '#define LIMIT 3\nint a() { return LIMIT; }\n',
      "main.cpp": 'int a();\nint main() { return a() - 3; }\n'},
     ["a.cpp", "main.cpp"], ("refused", "macro LIMIT")),
    ("a file-scope using-directive before another source",
     {"a.cpp": '#include <string>\nusing namespace std;\nint a() { return 0; }\n',
      "main.cpp": 'int a();\nint main() { return a(); }\n'},
     ["a.cpp", "main.cpp"], ("refused", "using-directive")),
    # A build that lacks one optimisation takes a file from bench/ in place of
    # a production one; a switch to it in a production file is refused.
    ("a benchmark's alternative switched by a macro",
     {"lib/fast.hpp": '#pragma once\n#if defined(X_WITHOUT_FAST) || 0\ninline int a() { return 1; }\n'
                      '#else\ninline int a() { return 2; }\n#endif\n',
      "main.cpp": '#include <cstdio>\n#include "lib/fast.hpp"\n'
                  'int main() { std::printf("%d\\n", a()); }\n'},
     ["main.cpp"], ("refused", "lib/fast.hpp:2: X_WITHOUT_FAST switches to a benchmark's alternative")),
    # A header inlined inside a source with renames keeps its own names: the
    # member get() is main's too.
    ("renames undone while a header is inlined",
     {"a.cpp": 'static int get() { return 1; }\nint a() { return get(); }\n',
      "b.cpp": 'static int get() { return 2; }\n#include "lib/box.hpp"\nint b() { return get(); }\n',
      "lib/box.hpp": '#pragma once\nstruct Box { int get() const { return 3; } };\n',
      "main.cpp": '#include <cstdio>\n#include "lib/box.hpp"\nint a(); int b();\n'
                  'int main() { std::printf("%d %d %d\\n", a(), b(), Box().get()); }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("ok", "1 2 3\n")),
    ("a project include after a closed conditional",
     {"main.cpp": '#include <cstdio>\n#ifdef NOTHING\n#endif\n#include "lib/util.hpp"\n'
                  'int main() { std::printf("%d\\n", twice(4)); }\n'},
     ["main.cpp"], ("ok", "8\n")),
    # As the compiler does: lib/deep.hpp's "util.hpp" is lib/util.hpp.
    ("a quoted include taken beside the including file before the root",
     {"util.hpp": '#pragma once\ninline int twice(int x) { return 3 * x; }\n',
      "main.cpp": '#include <cstdio>\n#include "lib/deep.hpp"\n'
                  'int main() { std::printf("%d\\n", four(1)); }\n'},
     ["main.cpp"], ("ok", "4\n")),
    # The rename's #undef follows b.cpp's last line.
    ("a source without a last line break, with renames",
     {"a.cpp": 'static int counter = 5;\nint a() { return counter; }\n',
      "b.cpp": 'static int counter = 7;\nint b() { return counter; }',
      "main.cpp": '#include <cstdio>\nint a(); int b();\n'
                  'int main() { std::printf("%d %d\\n", a(), b()); }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("ok", "5 7\n")),
    ("a macro undefined before the next source",
     {"a.cpp": '#define LIMIT 3\nint a() { return LIMIT; }\n#undef LIMIT\n',
      "main.cpp": '#include <cstdio>\nint a();\nint main() { std::printf("%d\\n", a()); }\n'},
     ["a.cpp", "main.cpp"], ("ok", "3\n")),
    # Compilers leave unused static inline functions out of the object unless
    # asked; in one unit the two would be one function defined twice.
    ("same unused static inline function in two sources",
     {"a.cpp": 'static inline int helper() { return 1; }\nint a() { return 1; }\n',
      "b.cpp": 'static inline int helper() { return 2; }\nint b() { return 2; }\n',
      "main.cpp": '#include <cstdio>\nint a(); int b();\n'
                  'int main() { std::printf("%d %d\\n", a(), b()); }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("ok", "1 2\n")),
    # The rename would reach v::value() too.
    ("a renamed name also used qualified, for another entity",
     {"lib/v.hpp": '#pragma once\nnamespace v { inline int value() { return 10; } }\n',
      "a.cpp": 'static int value() { return 1; }\nint a() { return value(); }\n',
      "b.cpp": '#include "lib/v.hpp"\nstatic int value() { return 2; }\n'
               'int b() { return value() + v::value(); }\n',
      "main.cpp": 'int a(); int b();\nint main() { return a() + b() - 13; }\n'},
     ["a.cpp", "b.cpp", "main.cpp"], ("refused", "b.cpp:3: value")),
    ("a circular include",
     {"lib/x.hpp": '#include "y.hpp"\n', "lib/y.hpp": '#include "x.hpp"\n',
      "main.cpp": '#include "lib/x.hpp"\nint main() {}\n'},
     ["main.cpp"], ("refused", "circular")),
]


def main():
    failures = []
    for name, files, sources, (kind, want, *written) in CASES:
        with tempfile.TemporaryDirectory() as root:
            for path, text in {**COMMON, **files}.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as f:
                    f.write(text)
            out = os.path.join(root, "out", "p.cpp")
            p = subprocess.run([sys.executable, SCRIPT, "--root", root, "--program", "p",
                                "--output", out, "--cxx", CXX, *sources],
                               capture_output=True, text=True)
            if kind == "refused":
                if p.returncode == 0 or want not in p.stderr or os.path.exists(out):
                    failures.append(f"{name}: expected a refusal naming {want!r}, got status "
                                    f"{p.returncode}: {p.stderr.strip()}")
                continue
            if p.returncode != 0:
                failures.append(f"{name}: refused: {p.stderr.strip()}")
                continue
            text = open(out).read()
            problems = []
            first, second = (text.split("\n") + ["", ""])[:2]
            if not first.startswith("// SPDX-License-Identifier: MIT"):
                problems.append("the first line does not give the licence")
            if not second.startswith("// p: one-file source made from commit "):
                problems.append("the second line does not name the commit")
            if '#include "' in text:
                problems.append("a quoted include is left")
            if "// dropped" in text:
                problems.append("a comment line is left")
            if written and written[0] not in text:
                problems.append(f"{written[0]!r} is not written")
            if text.count("inline int twice") > 1 or text.count("#include <cstdio>") > 1:
                problems.append("a header or a system include appears twice")
            exe = os.path.join(root, "p")
            c = subprocess.run([CXX, "-std=c++20", "-O2", out, "-o", exe], capture_output=True,
                               text=True)
            if c.returncode != 0:
                problems.append(f"does not compile:\n{c.stderr}")
            else:
                r = subprocess.run([exe], capture_output=True, text=True)
                if r.stdout != want:
                    problems.append(f"printed {r.stdout!r}, expected {want!r}")
            if problems:
                failures.append(f"{name}: " + "; ".join(problems))
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(CASES)} cases: the writer inlines, renames and refuses as it should")


if __name__ == "__main__":
    main()
