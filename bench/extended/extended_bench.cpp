// SPDX-License-Identifier: MIT
// Cost of the software extended type against native x87 on this machine:
// whole runs of vision (its capacity input) and conic (1,000,000 tests of
// small integers, of integers up to 1e5, of 17-digit values and of a mix)
// built both ways (same inputs, runs alternated, medians, answers compared),
// then the cost per operation, and of conic's exact shortcuts against the full
// software chain.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conic/fast.hpp"
#include "conic/invariants.hpp"
#include "testing/conic_numbers.hpp"
#include "toolkit/extended.hpp"

namespace {

using EXT::Float80;

constexpr int kRounds = 5;
constexpr int kWholeRounds = 7;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `exe` in `dir`; returns the wall time, or exits on a failed run.
double runIn(const std::string& exe, const std::string& dir) {
  const double t0 = now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "extended_bench: %s failed\n", exe.c_str());
    std::exit(1);
  }
  return now() - t0;
}

struct Pair {
  double native = 0, soft = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median of kWholeRounds runs of each build, alternating (the machine may
// be shared); the answers of both must agree.
Pair wholeRuns(const char* name, const std::string& input, const char* infile, const char* outfile,
               const std::string& native, const std::string& soft) {
  char tmpl[] = "/tmp/extended-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::exit(1);
  const std::string dir = tmpl;
  {
    std::ofstream f(dir + "/" + infile, std::ios::binary);
    f << input;
  }
  std::vector<double> times[2];
  std::string answers[2];
  for (int round = 0; round < kWholeRounds; ++round) {
    times[0].push_back(runIn(native, dir));
    answers[0] = slurp(dir + "/" + outfile);
    times[1].push_back(runIn(soft, dir));
    answers[1] = slurp(dir + "/" + outfile);
    if (answers[0] != answers[1]) {
      std::fprintf(stderr, "extended_bench: %s answers differ between the builds\n", name);
      std::exit(1);
    }
  }
  std::remove((dir + "/" + infile).c_str());
  std::remove((dir + "/" + outfile).c_str());
  rmdir(dir.c_str());
  return Pair{median(times[0]), median(times[1])};
}

// The capacity inputs of scripts/capacity, with this generator.
std::string visionCapacity(std::mt19937_64& g) {
  std::string s = "100008\n";
  const char* extremes[] = {"0", "2147483647", "2147483648", "4294967295", "1"};
  for (int i = 0; i < 100008; ++i) {
    s += g() % 2 ? extremes[g() % 5] : std::to_string(static_cast<std::uint32_t>(g()));
    s += ' ';
  }
  s += "\n1000000\n";
  const char* queries[] = {"0", "9223372036854775807", "9223372036854775808",
                           "18446744073709551615"};
  for (int i = 0; i < 1000000; ++i) {
    s += i % 3 == 0 ? queries[i % 4] : std::to_string(g());
    s += '\n';
  }
  return s;
}

std::string conicCapacity(std::mt19937_64& g) {
  std::string s = "1000000\n";
  for (int t = 0; t < 1000000; ++t) {
    for (int k = 0; k < 12; ++k) {
      s += std::to_string(static_cast<int>(g() % 19) - 9);
      s += k == 11 ? '\n' : ' ';
    }
  }
  return s;
}

// 1,000,000 conic tests of numbers from `number`; every other test's second
// conic is written as its first, so every comparison runs too.
template <class Number>
std::string conicTests(std::mt19937_64& g, Number number) {
  std::string s = "1000000\n";
  std::string first[6];
  for (int t = 0; t < 1000000; ++t) {
    for (std::string& x : first) x = number(g);
    for (int k = 0; k < 12; ++k) {
      s += k < 6 || t % 2 == 0 ? first[k % 6] : number(g);
      s += k == 11 ? '\n' : ' ';
    }
  }
  return s;
}

using TESTING::conic_numbers::digits17;
using TESTING::conic_numbers::mixed;
using TESTING::conic_numbers::upTo1e5;

// --- per operation ----------------------------------------------------------

constexpr int kLen = 4096;
constexpr int kReps = 2000;

template <class T>
struct Operands {
  std::vector<T> a, b, r;
  std::vector<double> d;
  explicit Operands(std::mt19937_64& g) : a(kLen), b(kLen), r(kLen), d(kLen) {
    for (int i = 0; i < kLen; ++i) {
      // Values of vision's and conic's ranges: integer products and quotients.
      a[i] = T(static_cast<std::int64_t>(g() % 200000) - 100000) *
             T(static_cast<std::int32_t>(g())) / T(static_cast<int>(g() % 100007) + 1);
      b[i] = T(static_cast<double>(static_cast<std::int64_t>(g() % 2000001) - 1000000) / 64);
      if (b[i] == T(0)) b[i] = T(1);
      d[i] = static_cast<double>(static_cast<std::int64_t>(g() >> 20)) / 3;
    }
  }
};

volatile double sinkD;
volatile int sinkI;

template <class T, class Op>
double nsPerOp(Operands<T>& o, Op op) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = now();
    for (int rep = 0; rep < kReps; ++rep) {
      op(o);
      asm volatile("" ::: "memory");
    }
    best = std::min(best, now() - t0);
  }
  return best / (static_cast<double>(kLen) * kReps) * 1e9;
}

template <class T>
struct Costs {
  double add, mul, div, toDouble, fromDouble, less, threshold;
};

template <class T>
Costs<T> measure() {
  std::mt19937_64 g(99);
  Operands<T> o(g);
  Costs<T> c{};
  c.add = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.r[i] = x.a[i] + x.b[i];
  });
  c.mul = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.r[i] = x.a[i] * x.b[i];
  });
  c.div = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.r[i] = x.a[i] / x.b[i];
  });
  c.toDouble = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.d[i] = static_cast<double>(x.a[i]);
  });
  c.fromDouble = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.r[i] = T(x.d[i]);
  });
  c.less = nsPerOp(o, [](Operands<T>& x) {
    int n = 0;
    for (int i = 0; i < kLen; ++i) n += x.a[i] < x.b[i];
    sinkI = n;
  });
  // vision's threshold: a product, a quotient and a sum from integers, rounded.
  c.threshold = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) {
      const int a = i + 1, pos = i + 3;
      const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.d[i]));
      x.d[i] = static_cast<double>((T(a) * d) / (pos - a) + T(d >> 3));
    }
  });
  sinkD = static_cast<double>(o.r[kLen / 2]) + o.d[7];
  return c;
}

// conic's invariants per conic (stored coefficients as the program holds
// them): a fast path of conic/fast.hpp against the full software chain.
std::vector<conic::Conic> conics(bool integers) {
  std::mt19937_64 g(17);
  std::vector<conic::Conic> cs(kLen);
  for (conic::Conic& c : cs) {
    double x[6];
    for (double& v : x)
      v = integers ? static_cast<double>(static_cast<int>(g() % 19) - 9)
                   : (static_cast<double>(g() >> 11) * 0x1p-53 - 0.5) * 200;
    c = {x[0], x[1] * 0.5, x[2], x[3] * 0.5, x[4] * 0.5, x[5], 0, 0, 0};
  }
  return cs;
}

template <class Chain>
double nsPerConic(const std::vector<conic::Conic>& cs, Chain chain) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = now();
    std::uint64_t acc = 0;
    for (int rep = 0; rep < kReps / 8; ++rep)
      for (const conic::Conic& c : cs) {
        conic::InvariantsOf<Float80> v{};
        chain(c, v);
        acc += v.trace.significand() ^ v.det2.significand() ^ v.det3.significand();
      }
    sinkI = static_cast<int>(acc);
    best = std::min(best, now() - t0);
  }
  return best / (static_cast<double>(cs.size()) * (kReps / 8)) * 1e9;
}

}  // namespace

int main() {
  std::mt19937_64 g(20261222);
  const Pair vision = wholeRuns("vision", visionCapacity(g), "vision05.in", "vision05.out",
                                VISION_NATIVE, VISION_SOFT);
  auto conicRun = [](const char* name, const std::string& input) {
    return wholeRuns(name, input, "conic03.in", "conic03.out", CONIC_NATIVE, CONIC_SOFT);
  };
  const Pair conic = conicRun("conic", conicCapacity(g));
  const Pair conic1e5 = conicRun("conic, integers up to 1e5", conicTests(g, upTo1e5));
  const Pair conic17 = conicRun("conic, 17 digits", conicTests(g, digits17));
  const Pair conicMix = conicRun("conic, the mix", conicTests(g, mixed));
  const Costs<long double> n = measure<long double>();
  const Costs<Float80> s = measure<Float80>();

  std::printf(
      "software extended type against native x87 (whole runs: median of %d, alternated; "
      "per operation: best of %d)\n",
      kWholeRounds, kRounds);
  std::printf("%-40s %12s %12s %8s\n", "figure", "software", "native", "ratio");
  auto row = [](const char* program, const char* figure, double soft, double native,
                const char* unit) {
    std::printf("%-40s %9.4g %s %9.4g %s %7.2fx\n", figure, soft, unit, native, unit,
                soft / native);
    std::printf("REPORT\t%s\t%s\t%.6g\t%.6g\t%s\tnative x87 long double\n", program, figure, soft,
                native, unit);
  };
  row("vision", "whole capacity run, software type", vision.soft * 1e3, vision.native * 1e3, "ms");
  row("conic", "whole capacity run, software type", conic.soft * 1e3, conic.native * 1e3, "ms");
  row("conic", "whole run, integers up to 1e5, software type", conic1e5.soft * 1e3,
      conic1e5.native * 1e3, "ms");
  row("conic", "whole run, 17 digits, software type", conic17.soft * 1e3, conic17.native * 1e3,
      "ms");
  row("conic", "whole run, the mix, software type", conicMix.soft * 1e3, conicMix.native * 1e3,
      "ms");
  row("extended", "a + b", s.add, n.add, "ns/op");
  row("extended", "a * b", s.mul, n.mul, "ns/op");
  row("extended", "a / b", s.div, n.div, "ns/op");
  row("extended", "rounding to double", s.toDouble, n.toDouble, "ns/op");
  row("extended", "widening a double", s.fromDouble, n.fromDouble, "ns/op");
  row("extended", "a < b", s.less, n.less, "ns/op");
  row("extended", "vision threshold (* / + rounded)", s.threshold, n.threshold, "ns/op");

  const auto full = [](const conic::Conic& c, conic::InvariantsOf<Float80>& v) {
    v = conic::invariants<Float80>(c);
  };
  const std::vector<conic::Conic> small = conics(true), digits = conics(false);
  const double fullSmall = nsPerConic(small, full), fullDigits = nsPerConic(digits, full);
  const double integerPath = nsPerConic(small, [](const conic::Conic& c, auto& v) {
    double rounded[3];
    if (!conic::fast::integers(c, v, rounded)) std::exit(1);
  });
  const double normalPath = nsPerConic(digits, [](const conic::Conic& c, auto& v) {
    double rounded[3];
    if (!conic::fast::normals(c, v, rounded)) std::exit(1);
  });
  auto pathRow = [](const char* figure, double path, double chain) {
    std::printf("%-40s %9.4g ns/conic %9.4g ns/conic %7.2fx\n", figure, path, chain, path / chain);
    std::printf("REPORT\tconic\t%s\t%.6g\t%.6g\tns/conic\tthe full software chain\n", figure, path,
                chain);
  };
  pathRow("invariants, integer path (small integers)", integerPath, fullSmall);
  pathRow("invariants, normal path (17 digits)", normalPath, fullDigits);
  return 0;
}
