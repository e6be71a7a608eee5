// SPDX-License-Identifier: MIT
// motif's main: reads the test cases of "in.txt", a line per test case to standard output.
// Checked by tests/motif/program_test.cpp and tests/cli/cli_test.cpp.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/program.hpp"
#include "motif/motif.hpp"

namespace {

// The width limit 30 and the modulus 1000000007 are plain text here, so a change to kMaxWidth or
// kMod must be repeated by hand.
constexpr cli::Help kHelp{
    "Finds, for each grid of the cells 0, 1 and ? (free), the most occurrences of\n"
    "the block 1 0 1 above 0 1 0 over all fillings of the free cells, and how many\n"
    "fillings reach it.\n"
    "\n"
    "With no argument, motif reads \"in.txt\" in the working directory: test cases\n"
    "until its end, each a header of the row count n and the width m (at most 30),\n"
    "then n row words. It writes one line per test case to standard output: the\n"
    "most occurrences, a blank, and the number of fillings that reach it modulo\n"
    "1000000007. Standard output must not be the input file.\n"
    "\n",
    "every line was written",
    "bad input, running out of memory, or a file that cannot be opened, read\n"
    "     or written: one line on standard error says which; the lines already\n"
    "     written stay, whole"};

}  // namespace

int main(int argc, char** argv) {
  cli::setFloatingPoint();  // before anything is computed
  if (const int s = cli::start(argc, argv, "motif", kHelp, motif::kInputName); s != cli::kRun)
    return s;
  // `motif >> in.txt` would read its own lines back.
  if (cli::sameFile(stdin, stdout)) {
    std::fprintf(stderr, "motif: standard output is the input file \"%s\"; nothing is written\n",
                 motif::kInputName);
    return 1;
  }
  return cli::guarded("motif", [] {
    // Nothing has read from stdin yet: its descriptor holds the whole input.
    int status = motif::run(fileno(stdin), stdout, stderr);
    if (std::fflush(stdout) != 0 && status == 0) {
      std::fprintf(stderr, "motif: cannot write to standard output: %s\n", std::strerror(errno));
      status = 1;
    }
    return status;
  });
}
