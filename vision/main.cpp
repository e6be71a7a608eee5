// vision: reads "vision05.in", writes one count per query to "vision05.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/arguments.hpp"
#include "cli/output.hpp"
#include "vision/vision.hpp"

namespace {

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
  if (const int status = cli::arguments(argc, argv, "vision", kHelp); status != cli::kRun)
    return status;
  if (std::freopen(vision::kInputName, "r", stdin) == nullptr) {
    std::fprintf(stderr, "vision: cannot open \"%s\": %s\n", vision::kInputName,
                 std::strerror(errno));
    return 1;
  }
  switch (cli::openOutput(vision::kOutputName, stdin, stdout)) {
    case cli::Opened::kOk:
      break;
    case cli::Opened::kIsInput:
      std::fprintf(stderr,
                   "vision: \"%s\" is the input file \"%s\" (a link to it); the input is left as "
                   "it is\n",
                   vision::kOutputName, vision::kInputName);
      return 1;
    case cli::Opened::kFailed:
      std::fprintf(stderr, "vision: cannot create \"%s\": %s\n", vision::kOutputName,
                   std::strerror(errno));
      return 1;
  }
  int status = vision::run(stdin, stdout, stderr);
  if (std::fclose(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "vision: cannot write \"%s\": %s\n", vision::kOutputName,
                 std::strerror(errno));
    status = 1;
  }
  return status;
}
