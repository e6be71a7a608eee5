// conic: reads "conic03.in", writes one "Y" or "N" line per test to "conic03.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conic/conic.hpp"
#include "toolkit/stdio_fast.hpp"

int main() {
  toolkit_io::binaryMode(stderr);  // Windows: bytes as on Linux, no CR added
  if (std::freopen("conic03.in", "rb", stdin) == nullptr) {
    std::fprintf(stderr, "conic: cannot open \"conic03.in\": %s\n", std::strerror(errno));
    return 1;
  }
  if (std::freopen("conic03.out", "wb", stdout) == nullptr) {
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
