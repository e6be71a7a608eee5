// vision: reads "vision05.in", writes one count per query to "vision05.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "vision/vision.hpp"

int main() {
  if (std::freopen(vision::kInputName, "r", stdin) == nullptr) {
    std::fprintf(stderr, "vision: cannot open \"%s\": %s\n", vision::kInputName,
                 std::strerror(errno));
    return 1;
  }
  if (std::freopen("vision05.out", "w", stdout) == nullptr) {
    std::fprintf(stderr, "vision: cannot create \"vision05.out\": %s\n", std::strerror(errno));
    return 1;
  }
  int status = vision::run(stdin, stdout, stderr);
  if (std::fclose(stdout) != 0 && status == 0) {
    std::fprintf(stderr, "vision: cannot write \"vision05.out\": %s\n", std::strerror(errno));
    status = 1;
  }
  return status;
}
