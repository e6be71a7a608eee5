// SPDX-License-Identifier: MIT
// A fuzz target's own checks, once over each input of its seed corpus,
// without libFuzzer: every seed must pass the target's input filter (a
// target returns -1 for an input it passes over) and its checks (a failed
// one aborts). Inputs given with --passed-over must be passed over, so that
// the filter still keeps out what the literal versions cannot run in time.
//
//   <target>_seeds CORPUS_FOLDER [--passed-over TEXT]...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int runOne(const std::string& bytes) {
  // An exact-size heap copy, as libFuzzer hands it over.
  std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  return LLVMFuzzerTestOneInput(copy.data(), copy.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER [--passed-over TEXT]...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.is_regular_file()) seeds.push_back(entry.path());
  std::sort(seeds.begin(), seeds.end());
  int failures = 0;
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds in %s\n", argv[1]);
    ++failures;
  }
  for (const auto& seed : seeds) {
    std::ifstream f(seed, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (!f) {
      std::fprintf(stderr, "cannot read %s\n", seed.c_str());
      ++failures;
    } else if (runOne(bytes) != 0) {
      std::fprintf(stderr, "seed %s is passed over by the target's filter\n", seed.c_str());
      ++failures;
    }
  }
  for (int i = 2; i < argc; i += 2) {
    if (std::strcmp(argv[i], "--passed-over") != 0) {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
    if (runOne(argv[i + 1]) != -1) {
      std::fprintf(stderr, "\"%s\" is not passed over by the target's filter\n", argv[i + 1]);
      ++failures;
    }
  }
  std::printf("%zu seeds run\n", seeds.size());
  return failures == 0 ? 0 : 1;
}
