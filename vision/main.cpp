// vision: reads "vision05.in", writes one count per query to "vision05.out".
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "toolkit/stdio_fast.hpp"
#include "vision/vision.hpp"

int main() {
  toolkit_io::binaryMode(stderr);  // Windows: bytes as on Linux, no CR added
  if (std::freopen(vision::kInputName, "rb", stdin) == nullptr) {
    std::fprintf(stderr, "vision: cannot open \"%s\": %s\n", vision::kInputName,
                 std::strerror(errno));
    return 1;
  }
  if (std::freopen("vision05.out", "wb", stdout) == nullptr) {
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
