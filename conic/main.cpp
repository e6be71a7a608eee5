// conic: reads "conic03.in", writes one "Y" or "N" line per test to "conic03.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/arguments.hpp"
#include "cli/output.hpp"
#include "conic/conic.hpp"

namespace {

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
  if (const int status = cli::arguments(argc, argv, "conic", kHelp); status != cli::kRun)
    return status;
  if (std::freopen("conic03.in", "r", stdin) == nullptr) {
    std::fprintf(stderr, "conic: cannot open \"conic03.in\": %s\n", std::strerror(errno));
    return 1;
  }
  switch (cli::openOutput("conic03.out", stdin, stdout)) {
    case cli::Opened::kOk:
      break;
    case cli::Opened::kIsInput:
      std::fprintf(stderr,
                   "conic: \"conic03.out\" is the input file \"conic03.in\" (a link to it); the "
                   "input is left as it is\n");
      return 1;
    case cli::Opened::kFailed:
      std::fprintf(stderr, "conic: cannot create \"conic03.out\": %s\n", std::strerror(errno));
      return 1;
  }
  int status = conic::run(stdin, stdout, stderr);
  if (std::fclose(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "conic: cannot write \"conic03.out\": %s\n", std::strerror(errno));
    status = 1;
  }
  return status;
}
