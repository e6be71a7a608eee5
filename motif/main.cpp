// motif: reads the test cases of "in.txt", writes one line per test case to
// standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "motif/motif.hpp"
#include "toolkit/stdio_fast.hpp"

int main() {
  toolkit_io::binaryMode(stdout);  // Windows: bytes as on Linux, no CR added
  toolkit_io::binaryMode(stderr);
  if (std::freopen(motif::kInputName, "rb", stdin) == nullptr) {
    std::fprintf(stderr, "motif: cannot open \"%s\": %s\n", motif::kInputName,
                 std::strerror(errno));
    return 1;
  }
  int status = motif::run(stdin, stdout, stderr);
  if (std::fflush(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "motif: cannot write to standard output: %s\n", std::strerror(errno));
    status = 1;
  }
  return status;
}
