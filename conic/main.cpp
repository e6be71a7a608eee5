// conic: reads "conic03.in", writes one "Y" or "N" line per test to "conic03.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "conic/conic.hpp"

int main() {
  if (std::freopen("conic03.in", "r", stdin) == nullptr) {
    std::fprintf(stderr, "conic: cannot open \"conic03.in\": %s\n", std::strerror(errno));
    return 1;
  }
  if (std::freopen("conic03.out", "w", stdout) == nullptr) {
    std::fprintf(stderr, "conic: cannot create \"conic03.out\": %s\n", std::strerror(errno));
    return 1;
  }
  // Nothing has read from stdin yet: its descriptor holds the whole input.
  int status = conic::run(fileno(stdin), stdout, stderr);
  if (std::fclose(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "conic: cannot write \"conic03.out\": %s\n", std::strerror(errno));
    status = 1;
  }
  return status;
}
