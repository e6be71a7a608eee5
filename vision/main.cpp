// SPDX-License-Identifier: MIT
// vision's main: reads "vision05.in", writes one count per query to "vision05.out".
// Checked by tests/vision/program_test.cpp and tests/cli/cli_test.cpp.
#include <cstdio>

#include "cli/program.hpp"
#include "vision/vision.hpp"

namespace {

// The 100008 in this text is a hand-written copy of vision::kMaxN, the limit run() checks n
// against, so the two must change together.
constexpr cli::Help kHelp{
    "Counts, for each query height, the positions 1..n that a viewer standing at\n"
    "position 0 at that height sees over the heights of the positions.\n"
    "\n"
    "With no argument, vision reads \"vision05.in\" in the working directory: n\n"
    "(at most 100008), n heights, the number of queries q and q query heights,\n"
    "all unsigned decimal numbers separated by any other bytes. It writes one\n"
    "count per query, a line each, to \"vision05.out\", which it creates or empties\n"
    "first; it never writes into the input file, even through a link.\n"
    "\n",
    "every answer was written",
    "bad input, or a file that cannot be opened, read or written: one line\n"
    "     on standard error says which; the answers already written stay, whole"};

}  // namespace

int main(int argc, char** argv) {
  cli::setFloatingPoint();  // before anything is computed
  using vision::kInputName, vision::kOutputName;
  // Any result but kRun becomes the exit status here, before startOutput is reached, so a start
  // that ends early leaves an existing output file untouched.
  if (const int s = cli::start(argc, argv, "vision", kHelp, kInputName); s != cli::kRun) return s;
  // Takes the input's name as well, since the output must not be the input file under another name
  // or link.
  if (cli::startOutput("vision", kOutputName, kInputName) != cli::kRun) return 1;
  return cli::guarded("vision", [] {
    // run() sees only streams and returns 0 or 1; that status passes through finish, whose result
    // becomes the exit status.
    return cli::finish(vision::run(stdin, stdout, stderr), "vision", kOutputName);
  });
}
