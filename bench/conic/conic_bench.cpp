// Throughput of the conic checker over 1,000,000 tests, and how much of the
// time goes to reading the numbers. Prints figures; checks nothing.
//
//   conic_bench                  1,000,000 tests
//   conic_bench --curve [T...]   the whole run over the test count (default 10,000 to
//                                1,000,000), one CURVE line each
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "conic/conic.hpp"

namespace {

constexpr int kTests = 1'000'000;
constexpr int kRounds = 3;

// Coefficients on a grid of quarters in [-25, 25]; every other second conic
// is the first moved by a whole-number shift, so both verdicts occur.
void writeInput(std::FILE* f, int tests) {
  std::mt19937_64 g(20240611);
  auto coefficient = [&g] { return (static_cast<double>(g() % 201) - 100) / 4; };
  std::fprintf(f, "%d\n", tests);
  for (int t = 0; t < tests; ++t) {
    double e[6];
    for (double& v : e) v = coefficient();
    double s[6];
    if (t % 2 == 0) {
      // (x - p, y - q) substituted: exact for these magnitudes.
      const double p = static_cast<double>(g() % 7) - 3;
      const double q = static_cast<double>(g() % 7) - 3;
      s[0] = e[0];
      s[1] = e[1];
      s[2] = e[2];
      s[3] = e[3] - 2 * e[0] * p - e[1] * q;
      s[4] = e[4] - 2 * e[2] * q - e[1] * p;
      s[5] = e[5] + e[0] * p * p + e[1] * p * q + e[2] * q * q - e[3] * p - e[4] * q;
    } else {
      for (double& v : s) v = coefficient();
    }
    std::fprintf(f, "%g %g %g %g %g %g\n%g %g %g %g %g %g\n", e[0], e[1], e[2], e[3], e[4], e[5],
                 s[0], s[1], s[2], s[3], s[4], s[5]);
  }
}

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Best of kRounds whole runs over the input in `in`, in seconds.
double bestRunSeconds(std::FILE* in) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    if (out == nullptr) return -1;
    conic::reset();
    const auto start = std::chrono::steady_clock::now();
    const int status = conic::run(in, out, stderr);
    std::fflush(out);
    const double s = seconds(start);
    std::fclose(out);
    if (status != 0) return -1;
    best = std::min(best, s);
  }
  return best;
}

int curve(std::vector<int> sizes) {
  if (sizes.empty()) sizes = {10000, 20000, 50000, 100000, 200000, 500000, kTests};
  for (int tests : sizes) {
    std::FILE* in = std::tmpfile();
    if (in == nullptr || tests < 1) return 1;
    writeInput(in, tests);
    std::fflush(in);
    const double s = bestRunSeconds(in);
    std::fclose(in);
    if (s < 0) return 1;
    std::printf("CURVE\tconic\twhole run\t%d\t%.6g\ttests\n", tests, s);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--curve") == 0) {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    return curve(sizes);
  }
  std::FILE* in = std::tmpfile();
  if (in == nullptr) {
    std::perror("conic_bench: tmpfile");
    return 1;
  }
  writeInput(in, kTests);
  std::fflush(in);
  const long bytes = std::ftell(in);

  // Rounds alternate between the two, so both see the same load.
  double bestRun = 1e30;
  double bestParse = 1e30;
  long yes = 0;
  double sum = 0;  // keeps the reads from being dropped
  for (int round = 0; round < kRounds; ++round) {
    std::rewind(in);
    std::FILE* out = std::tmpfile();
    if (out == nullptr) return 1;
    conic::reset();
    auto start = std::chrono::steady_clock::now();
    const int status = conic::run(in, out, stderr);
    std::fflush(out);
    double s = seconds(start);
    if (status != 0) return 1;
    if (s < bestRun) bestRun = s;
    std::rewind(out);
    yes = 0;
    for (int c; (c = std::fgetc(out)) != EOF;) yes += c == 'Y';
    std::fclose(out);

    std::rewind(in);
    start = std::chrono::steady_clock::now();
    int count = 0;
    if (std::fscanf(in, "%d", &count) != 1) return 1;
    sum = 0;
    for (int t = 0; t < count; ++t)
      for (int k = 0; k < 12; ++k) {
        double v = 0;
        if (std::fscanf(in, "%lf", &v) != 1) return 1;
        sum += v;
      }
    s = seconds(start);
    if (s < bestParse) bestParse = s;
  }
  std::fclose(in);

  std::printf("conic: %d tests, %.1f MB of input, %ld answered Y (sum of the numbers %g)\n", kTests,
              static_cast<double>(bytes) / 1e6, yes, sum);
  std::printf("  whole run:      %.3f s, %.2f million tests per second\n", bestRun,
              kTests / bestRun / 1e6);
  std::printf("  12 reads/test:  %.3f s, %.0f%% of the run\n", bestParse,
              100 * bestParse / bestRun);
  std::printf("  (best of %d rounds each)\n", kRounds);
  std::printf(
      "REPORT\tconic\twhole run, 1,000,000 tests\t%.6g\t%.6g\tms\treading the 12 numbers per test "
      "alone\n",
      bestRun * 1e3, bestParse * 1e3);
  return 0;
}
