// SPDX-License-Identifier: MIT
// Cost of the software extended type beside its peers on this machine: native
// x87, and binary128 (libgcc's __float128 routines, those of long double on
// arm64 and s390x) where the compiler has it. Whole runs of vision (its
// capacity input) and conic (1,000,000 tests of small integers, of integers up
// to 1e5, of 17-digit values and of a mix) built each way (same inputs, runs
// alternated, medians; the x87 and software answers compared), then the cost
// per operation, and of conic's invariants per conic: the full software chain
// and the program's exact shortcuts against the chain in x87 and in binary128.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// Odd, so the median is a measured run and not a choice between two middle ones.
constexpr int kWholeRounds = 7;

// Seconds from an arbitrary starting point on a clock that never steps back, so only differences
// between two calls mean anything.
double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads in binary, so the comparison of answers is byte for byte. A file that cannot be opened
// yields an empty string.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs `exe` in `dir`; returns the wall time, or exits on a failed run.
double runIn(const std::string& exe, const std::string& dir) {
  const double t0 = now();
  // Only the child changes directory, so the parent's stays put. execl searches no PATH, and a
  // relative `exe` would be resolved against `dir`, not against the directory the bench was
  // started in.
  const pid_t pid = fork();
  if (pid == 0) {
    // _exit leaves without flushing the stdio buffers copied from the parent, which would
    // otherwise print pending output twice. Both codes are nonzero, so the parent's status check
    // catches them.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  // The order matters: with pid -1, waitpid would wait for any child, and WEXITSTATUS means
  // something only once WIFEXITED holds. A child killed by a signal counts as failed too.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "extended_bench: %s failed\n", exe.c_str());
    std::exit(1);
  }
  // The time spans fork, exec and process exit as well as the work, the same overhead for both
  // builds.
  return now() - t0;
}

// Median seconds of a whole run: native x87, the software type, binary128
// (0 where there is no such build).
struct Whole {
  double native = 0, soft = 0, binary128 = 0;
};

// Sorts its own copy, so the caller's order is kept. The vector must not be empty; seven times
// give index 3, the fourth smallest.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The median of kWholeRounds runs of each build, alternating (the machine may
// be shared); the x87 and software answers must agree. binary128 is timed
// only: it rounds elsewhere, so a verdict at the tolerance may differ.
Whole wholeRuns(const char* name, const std::string& input, const char* infile, const char* outfile,
                const std::string& native, const std::string& soft,
                const std::string& binary128 = "") {
  char tmpl[] = "/tmp/extended-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) std::exit(1);
  const std::string dir = tmpl;
  {
    std::ofstream f(dir + "/" + infile, std::ios::binary);
    f << input;
  }
  std::vector<double> times[3];
  for (int round = 0; round < kWholeRounds; ++round) {
    times[0].push_back(runIn(native, dir));
    const std::string answers = slurp(dir + "/" + outfile);
    times[1].push_back(runIn(soft, dir));
    if (slurp(dir + "/" + outfile) != answers) {
      std::fprintf(stderr, "extended_bench: %s answers differ between the builds\n", name);
      std::exit(1);
    }
    if (!binary128.empty()) times[2].push_back(runIn(binary128, dir));
  }
  std::remove((dir + "/" + infile).c_str());
  std::remove((dir + "/" + outfile).c_str());
  rmdir(dir.c_str());
  return Whole{median(times[0]), median(times[1]), binary128.empty() ? 0 : median(times[2])};
}

// The capacity inputs of scripts/capacity, with this generator.
std::string visionCapacity(std::mt19937_64& g) {
  std::string s = "100008\n";
  // Besides 0 and 1, the values on either side of 2^31 and the largest 32-bit one; about half of
  // the numbers come from here.
  const char* extremes[] = {"0", "2147483647", "2147483648", "4294967295", "1"};
  for (int i = 0; i < 100008; ++i) {
    s += g() % 2 ? extremes[g() % 5] : std::to_string(static_cast<std::uint32_t>(g()));
    s += ' ';
  }
  s += "\n1000000\n";
  const char* queries[] = {"0", "9223372036854775807", "9223372036854775808",
                           "18446744073709551615"};
  for (int i = 0; i < 1000000; ++i) {
    // Steps of 3 over a table of 4 reach every entry: i = 0, 3, 6, 9 picks queries 0, 3, 2, 1.
    s += i % 3 == 0 ? queries[i % 4] : std::to_string(g());
    s += '\n';
  }
  return s;
}

std::string conicCapacity(std::mt19937_64& g) {
  std::string s = "1000000\n";
  for (int t = 0; t < 1000000; ++t) {
    for (int k = 0; k < 12; ++k) {
      // The cast comes before the subtraction because g() is unsigned: a remainder of 4 would
      // otherwise wrap round instead of giving -5. The range is -9 to 9.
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
      // For even t the second half repeats the first, so k = 8 writes first[2] again; for odd t it
      // draws new numbers.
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
// With kLen elements a pass, each round times 4096 * 2000 = 8,192,000 operations.
constexpr int kReps = 2000;

// The arrays every timed loop works on: a and b are operands, r takes results of type T, and d
// holds doubles, which some loops read and others overwrite.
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
      // b is the divisor in the division loop, so a zero is replaced by one.
      if (b[i] == T(0)) b[i] = T(1);
      d[i] = static_cast<double>(static_cast<std::int64_t>(g() >> 20)) / 3;
    }
  }
};

// Stores to volatile objects cannot be dropped, so the results that lead to them have to be
// computed.
volatile double sinkD;
volatile int sinkI;

// Nanoseconds per element for `op`, which must make one pass over all kLen elements. The fastest
// round counts, as the one least disturbed by other load.
template <class T, class Op>
double nsPerOp(Operands<T>& o, Op op) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = now();
    for (int rep = 0; rep < kReps; ++rep) {
      op(o);
      // Tells the compiler that memory may have been read and changed here, so it can neither
      // merge the repeated passes nor drop their stores.
      asm volatile("" ::: "memory");
    }
    best = std::min(best, now() - t0);
  }
  return best / (static_cast<double>(kLen) * kReps) * 1e9;
}

// Nanoseconds per element for each kind of operation.
template <class T>
struct Costs {
  double add, mul, div, toDouble, fromDouble, less, threshold;
};

template <class T>
Costs<T> measure() {
  // The fixed seed gives both instantiations the same sequence of draws, so long double and
  // Float80 work on the same operands.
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
  // Overwrites d with the rounded values of a, and these are what the widening loop after it
  // reads; swapping the two would change its input.
  c.toDouble = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.d[i] = static_cast<double>(x.a[i]);
  });
  c.fromDouble = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) x.r[i] = T(x.d[i]);
  });
  c.less = nsPerOp(o, [](Operands<T>& x) {
    // The count makes every comparison contribute to a value that is stored.
    int n = 0;
    for (int i = 0; i < kLen; ++i) n += x.a[i] < x.b[i];
    sinkI = n;
  });
  // vision's threshold: a product, a quotient and a sum from integers, rounded.
  c.threshold = nsPerOp(o, [](Operands<T>& x) {
    for (int i = 0; i < kLen; ++i) {
      // pos - a is 2 for every i, so the division below never meets a zero.
      const int a = i + 1, pos = i + 3;
      const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.d[i]));
      x.d[i] = static_cast<double>((T(a) * d) / (pos - a) + T(d >> 3));
    }
  });
  sinkD = static_cast<double>(o.r[kLen / 2]) + o.d[7];
  return c;
}

// conic's invariants per conic (stored coefficients as the program holds
// them), in any of the types or by a fast path of conic/fast.hpp.
std::vector<conic::Conic> conics(bool integers) {
  // Seeded afresh on each call, so a set does not depend on what was generated before it.
  std::mt19937_64 g(17);
  std::vector<conic::Conic> cs(kLen);
  for (conic::Conic& c : cs) {
    double x[6];
    for (double& v : x)
      v = integers ? static_cast<double>(static_cast<int>(g() % 19) - 9)
                   : (static_cast<double>(g() >> 11) * 0x1p-53 - 0.5) * 200;
    // Halving a double of this size only lowers its exponent, so it is exact: 9 becomes 4.5.
    c = {x[0], x[1] * 0.5, x[2], x[3] * 0.5, x[4] * 0.5, x[5], 0, 0, 0};
  }
  return cs;
}

// The low 64 bits of a value's storage: the significand of the 80-bit
// formats, the low half of binary128's.
template <class T>
std::uint64_t low64(const T& x) {
  std::uint64_t w = 0;
  std::memcpy(&w, &x, sizeof w);
  return w;
}

template <class T, class Chain>
double nsPerConic(const std::vector<conic::Conic>& cs, Chain chain) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const double t0 = now();
    std::uint64_t acc = 0;
    for (int rep = 0; rep < kReps / 8; ++rep)
      for (const conic::Conic& c : cs) {
        conic::InvariantsOf<T> v{};
        chain(c, v);
        acc += low64(v.trace) ^ low64(v.det2) ^ low64(v.det3);
      }
    sinkI = static_cast<int>(acc);
    best = std::min(best, now() - t0);
  }
  return best / (static_cast<double>(cs.size()) * (kReps / 8)) * 1e9;
}

// The chain in T, the type named.
template <class T>
void chainIn(const conic::Conic& c, conic::InvariantsOf<T>& v) {
  v = conic::invariants<T>(c);
}

}  // namespace

int main() {
  std::mt19937_64 g(20261222);
#if defined(BENCH_FLOAT128)
  const std::string binary128 = CONIC_BINARY128;
#else
  const std::string binary128;
#endif
  const Whole vision = wholeRuns("vision", visionCapacity(g), "vision05.in", "vision05.out",
                                 VISION_NATIVE, VISION_SOFT);
  auto conicRun = [&](const char* name, const std::string& input) {
    return wholeRuns(name, input, "conic03.in", "conic03.out", CONIC_NATIVE, CONIC_SOFT, binary128);
  };
  const Whole conic = conicRun("conic", conicCapacity(g));
  const Whole conic1e5 = conicRun("conic, integers up to 1e5", conicTests(g, upTo1e5));
  const Whole conic17 = conicRun("conic, 17 digits", conicTests(g, digits17));
  const Whole conicMix = conicRun("conic, the mix", conicTests(g, mixed));
  const Costs<long double> n = measure<long double>();
  const Costs<Float80> s = measure<Float80>();

  std::printf(
      "software extended type against its peers (whole runs: median of %d, alternated; "
      "per operation and per conic: best of %d)\n",
      kWholeRounds, kRounds);
  std::printf("%-48s %12s %12s %8s  %s\n", "figure", "software", "peer", "ratio", "peer");
  auto row = [](const char* program, const char* figure, double soft, double peer, const char* unit,
                const char* peerName) {
    std::printf("%-48s %9.4g %s %9.4g %s %7.2fx  %s\n", figure, soft, unit, peer, unit, soft / peer,
                peerName);
    std::printf("REPORT\t%s\t%s\t%.6g\t%.6g\t%s\t%s\n", program, figure, soft, peer, unit,
                peerName);
  };
  constexpr const char* kX87 = "native x87 long double";
  constexpr const char* kBinary128 = "binary128 (libgcc's __float128)";
  row("vision", "whole capacity run, software type", vision.soft * 1e3, vision.native * 1e3, "ms",
      kX87);
  const struct {
    const char* figure;
    const Whole& w;
  } conicRows[] = {{"whole capacity run, software type", conic},
                   {"whole run, integers up to 1e5, software type", conic1e5},
                   {"whole run, 17 digits, software type", conic17},
                   {"whole run, the mix, software type", conicMix}};
  for (const auto& r : conicRows) {
    row("conic", r.figure, r.w.soft * 1e3, r.w.native * 1e3, "ms", kX87);
    if (r.w.binary128 > 0)
      row("conic", r.figure, r.w.soft * 1e3, r.w.binary128 * 1e3, "ms", kBinary128);
  }
  row("extended", "a + b", s.add, n.add, "ns/op", kX87);
  row("extended", "a * b", s.mul, n.mul, "ns/op", kX87);
  row("extended", "a / b", s.div, n.div, "ns/op", kX87);
  row("extended", "rounding to double", s.toDouble, n.toDouble, "ns/op", kX87);
  row("extended", "widening a double", s.fromDouble, n.fromDouble, "ns/op", kX87);
  row("extended", "a < b", s.less, n.less, "ns/op", kX87);
  row("extended", "vision threshold (* / + rounded)", s.threshold, n.threshold, "ns/op", kX87);

  // Per conic: the full software chain, and the program's way (a fast path
  // where it takes every conic of the set), beside the chain in each peer.
  const std::vector<conic::Conic> small = conics(true), digits = conics(false);
  const double fullSmall = nsPerConic<Float80>(small, chainIn<Float80>),
               fullDigits = nsPerConic<Float80>(digits, chainIn<Float80>);
  const double integerPath = nsPerConic<Float80>(small, [](const conic::Conic& c, auto& v) {
    double rounded[3];
    if (!conic::fast::integers(c, v, rounded)) std::exit(1);
  });
  const double normalPath = nsPerConic<Float80>(digits, [](const conic::Conic& c, auto& v) {
    double rounded[3];
    if (!conic::fast::normals(c, v, rounded)) std::exit(1);
  });
  row("conic", "invariants, integer path (small integers)", integerPath, fullSmall, "ns/conic",
      "the full software chain");
  row("conic", "invariants, normal path (17 digits)", normalPath, fullDigits, "ns/conic",
      "the full software chain");
  const double x87Small = nsPerConic<long double>(small, chainIn<long double>),
               x87Digits = nsPerConic<long double>(digits, chainIn<long double>);
  row("conic", "invariants, full software chain (small integers)", fullSmall, x87Small, "ns/conic",
      kX87);
  row("conic", "invariants, full software chain (17 digits)", fullDigits, x87Digits, "ns/conic",
      kX87);
#if defined(BENCH_FLOAT128)
  __extension__ using Binary128 = __float128;
  const double quadSmall = nsPerConic<Binary128>(small, chainIn<Binary128>),
               quadDigits = nsPerConic<Binary128>(digits, chainIn<Binary128>);
  row("conic", "invariants, full software chain (small integers)", fullSmall, quadSmall, "ns/conic",
      kBinary128);
  row("conic", "invariants, full software chain (17 digits)", fullDigits, quadDigits, "ns/conic",
      kBinary128);
  row("conic", "invariants, integer path (small integers)", integerPath, quadSmall, "ns/conic",
      kBinary128);
  row("conic", "invariants, normal path (17 digits)", normalPath, quadDigits, "ns/conic",
      kBinary128);
#endif
  return 0;
}
