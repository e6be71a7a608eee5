// The conic run over 1,000,000 tests with the buffered scanner against the
// same run reading with fscanf (testing/conic_fscanf.hpp), on three inputs:
// small integers, a mix like the examples and 17-digit values; and the
// scanner's reading alone against its floor (the same bytes read and split at
// white space only). Prints figures; checks only that both runs answer alike.
//
//   conic_bench                  the comparison at 1,000,000 tests
//   conic_bench --curve [T...]   the whole run on the mix over the test count
//                                (default 10,000 to 1,000,000), one CURVE line each
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conic/conic.hpp"
#include "conic/scanner.hpp"
#include "testing/conic_fscanf.hpp"

namespace {

constexpr int kTests = 1'000'000;
constexpr int kRounds = 3;

using Gen = std::mt19937_64;

// Twelve numbers per test; in every other test the second conic is written
// as the first, so both verdicts occur.
template <class Number>
void writeInput(std::FILE* f, Number number, int tests = kTests) {
  Gen g(20240611);
  std::fprintf(f, "%d\n", tests);
  std::string first[6];
  for (int t = 0; t < tests; ++t) {
    for (std::string& s : first) s = number(g);
    for (int k = 0; k < 6; ++k) std::fprintf(f, "%s%c", first[k].c_str(), k == 5 ? '\n' : ' ');
    for (int k = 0; k < 6; ++k)
      std::fprintf(f, "%s%c", t % 2 == 0 ? first[k].c_str() : number(g).c_str(),
                   k == 5 ? '\n' : ' ');
  }
}

std::string smallInteger(Gen& g) { return std::to_string(static_cast<int>(g() % 19) - 9); }

// Integers, quarters, 6 to 17 significant digits, exponents, signs.
std::string mixed(Gen& g) {
  char b[64];
  switch (g() % 6) {
    case 0:
    case 1:
      return std::to_string(static_cast<int>(g() % 201) - 100);
    case 2:
      std::snprintf(b, sizeof b, "%g", (static_cast<double>(g() % 401) - 200) / 4);
      break;
    case 3:
    case 4:
      std::snprintf(b, sizeof b, "%.*g", static_cast<int>(6 + g() % 12),
                    (static_cast<double>(g() % 2000001) - 1000000) / 997);
      break;
    default:
      std::snprintf(b, sizeof b, "%.4e", (static_cast<double>(g() % 20001) - 10000) * 1e-7);
      break;
  }
  return b;
}

std::string digits17(Gen& g) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", (static_cast<double>(g() >> 11) * 0x1p-53 - 0.5) * 200);
  return b;
}

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Timed {
  double best = 1e30;
  std::string out;
};

template <class Run>
void timeRun(Run run, std::FILE* in, Timed& t) {
  std::rewind(in);
  std::FILE* out = std::tmpfile();
  conic::reset();
  const auto start = std::chrono::steady_clock::now();
  const int status = run(in, out, stderr);
  std::fflush(out);
  const double s = seconds(start);
  if (status != 0) std::exit(1);
  if (s < t.best) t.best = s;
  std::rewind(out);
  t.out.clear();
  for (int c; (c = std::fgetc(out)) != EOF;) t.out.push_back(static_cast<char>(c));
  std::fclose(out);
}

// The scanner's reads alone: the count and every number.
double scanAll(std::FILE* in, double& sum) {
  std::rewind(in);
  const auto start = std::chrono::steady_clock::now();
  conic::StreamSource source(in);
  conic::Scanner scanner(&conic::StreamSource::fill, &source);
  int count = 0;
  if (scanner.scanInt(count) != 1) std::exit(1);
  sum = 0;
  for (long k = 0; k < 12L * count; ++k) {
    double v = 0;
    if (scanner.scanDouble(v) != 1) std::exit(1);
    sum += v;
  }
  return seconds(start);
}

// The floor: the same bytes read in the same windows and split at white
// space, nothing converted.
double splitAll(std::FILE* in, long& tokens) {
  std::rewind(in);
  const auto start = std::chrono::steady_clock::now();
  static char buf[conic::Scanner::kWindow];
  tokens = 0;
  bool inside = false;
  for (ssize_t n; (n = read(fileno(in), buf, sizeof buf)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(buf[i]);
      const bool space = c == ' ' || (c >= '\t' && c <= '\r');
      tokens += !space && !inside;
      inside = !space;
    }
  }
  return seconds(start);
}

void measure(const char* name, std::string (*number)(Gen&)) {
  std::FILE* in = std::tmpfile();
  if (in == nullptr) std::exit(1);
  writeInput(in, number);
  std::fflush(in);
  const long bytes = std::ftell(in);

  // Rounds alternate between the versions, so both see the same load.
  Timed scanner;
  Timed fscanf;
  double bestScan = 1e30;
  double bestSplit = 1e30;
  double sum = 0;
  long tokens = 0;
  for (int round = 0; round < kRounds; ++round) {
    timeRun([](std::FILE* i, std::FILE* o, std::FILE* e) { return conic::run(i, o, e); }, in,
            scanner);
    timeRun([](std::FILE* i, std::FILE* o,
               std::FILE* e) { return testing_support::conic_fscanf::run(i, o, e); },
            in, fscanf);
    bestScan = std::min(bestScan, scanAll(in, sum));
    bestSplit = std::min(bestSplit, splitAll(in, tokens));
  }
  std::fclose(in);
  if (scanner.out != fscanf.out) {
    std::fprintf(stderr, "conic_bench: the two versions answer differently on %s\n", name);
    std::exit(1);
  }
  long yes = 0;
  for (char c : scanner.out) yes += c == 'Y';
  std::printf("conic, %s: %d tests, %.1f MB, %ld answered Y (sum %g, %ld tokens)\n", name, kTests,
              static_cast<double>(bytes) / 1e6, yes, sum, tokens);
  std::printf("  whole run:  %8.1f ms, fscanf version %8.1f ms: %.3fx\n", scanner.best * 1e3,
              fscanf.best * 1e3, scanner.best / fscanf.best);
  std::printf("  reading:    %8.1f ms, floor          %8.1f ms: %.2fx\n", bestScan * 1e3,
              bestSplit * 1e3, bestScan / bestSplit);
  std::printf("REPORT\tconic\twhole run, %s\t%.6g\t%.6g\tms\tthe fscanf version\n", name,
              scanner.best * 1e3, fscanf.best * 1e3);
  std::printf(
      "REPORT\tconic\treading alone, %s\t%.6g\t%.6g\tms\tthe floor: same bytes split at white "
      "space\n",
      name, bestScan * 1e3, bestSplit * 1e3);
}

int curve(std::vector<int> sizes) {
  if (sizes.empty()) sizes = {10000, 20000, 50000, 100000, 200000, 500000, kTests};
  for (int tests : sizes) {
    std::FILE* in = std::tmpfile();
    if (in == nullptr || tests < 1) return 1;
    writeInput(in, mixed, tests);
    std::fflush(in);
    Timed run;
    for (int round = 0; round < kRounds; ++round)
      timeRun([](std::FILE* i, std::FILE* o, std::FILE* e) { return conic::run(i, o, e); }, in,
              run);
    std::fclose(in);
    std::printf("CURVE\tconic\twhole run\t%d\t%.6g\ttests\n", tests, run.best);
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
  measure("small integers", smallInteger);
  measure("mixed", mixed);
  measure("17 digits", digits17);
  std::printf("(best of %d alternating rounds each)\n", kRounds);
  return 0;
}
