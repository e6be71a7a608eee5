// SPDX-License-Identifier: MIT
// conic's main: reads "conic03.in", writes one "Y" or "N" line per test to "conic03.out".
// Checked by tests/conic/{program,io_failures,memory}_test.cpp and tests/cli/cli_test.cpp.
#include <cstdio>

#include "cli/program.hpp"
#include "conic/conic.hpp"

namespace {

// Runs as a chain in which each step can end the program: the input is prepared, then the output,
// and only then are the tests judged and the result turned into the exit status.
constexpr cli::Help kHelp{
    "Tells, for each pair of conics given by the coefficients of their equations,\n"
    "whether they have the same invariants under rotation and translation (the\n"
    "trace and determinant of the quadratic part, the determinant of the full\n"
    "matrix), each within 1e-9.\n"
    "\n"
    "With no argument, conic reads \"conic03.in\" in the working directory: the\n"
    "number of tests, then twelve numbers per test, the coefficients of x^2, xy,\n"
    "y^2, x, y and the constant term of the first conic, then those of the\n"
    "second. It writes one line per test, \"Y\" or \"N\", to \"conic03.out\", which it\n"
    "creates or empties first; it never writes into the input file, even through\n"
    "a link.\n"
    "\n",
    "every test read in full and its verdict written",
    "bad input, or a file that cannot be opened, read or written: one line\n"
    "     on standard error says which; the verdicts already written stay, whole"};

}  // namespace

int main(int argc, char** argv) {
  cli::setFloatingPoint();  // before anything is computed
  using conic::kInputName, conic::kOutputName;
  if (const int s = cli::start(argc, argv, "conic", kHelp, kInputName); s != cli::kRun) return s;
  if (cli::startOutput("conic", kOutputName, kInputName) != cli::kRun) return 1;
  // Nothing has read from stdin yet: its descriptor holds the whole input.
  return cli::guarded("conic", [] {
    return cli::finish(conic::run(fileno(stdin), stdout, stderr), "conic", kOutputName);
  });
}
