// SPDX-License-Identifier: MIT
// conic's reading and whole run, each beside its peers in the same process.
//
// Whole run, 1,000,000 tests read from a file: the program's run (the
// reader of scan/) against the same computing code fed by fast_float in one
// pass, as its users write it (fast_float::from_chars called straight on the
// read() window, refilled only where a token reaches the window's end), and
// against the run reading with fscanf (testing/conic_fscanf.hpp).
//
// Reading alone, 200,000 tests' numbers in memory: the reader against
// fast_float, the standard library's from_chars, strtod and fscanf
// (fmemopen), each reading the same bytes in place, and against the floor:
// the bytes split into tokens by an SSE2 pass over 16 bytes at a time,
// nothing converted. Every reader must give the same sum.
//
// Inputs: integers 0..9, -9..9 and up to 1e5 either way, 6-decimal values,
// 17 significant digits, shortest-form doubles, exponents, and a mix like
// the examples.
//
//   conic_bench                  every figure
//   conic_bench --reading|--whole [INPUT]   those figures only, of one input
//   conic_bench --curve [T...]   the whole run on the mix over the test count
//                                (default 10,000 to 1,000,000), one CURVE line each
#include <emmintrin.h>
#include <fast_float/fast_float.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conic/conic.hpp"
#include "conic/driver.hpp"
#include "scan/number.hpp"
#include "testing/conic_fscanf.hpp"
#include "testing/conic_numbers.hpp"

namespace {

constexpr int kTests = 1'000'000;
constexpr int kReadTests = 200'000;
constexpr int kRounds = 3;
constexpr int kReadRounds = 5;  // reading alone is short: more rounds steady it

using namespace TESTING::conic_numbers;

// Twelve numbers per test; in every other test the second conic is written
// as the first, so both verdicts occur.
template <class Number>
std::string makeInput(Number number, int tests) {
  Gen g(20240611);
  std::string s = std::to_string(tests) + "\n";
  std::string first[6];
  for (int t = 0; t < tests; ++t) {
    for (std::string& x : first) x = number(g);
    for (int k = 0; k < 6; ++k) s.append(first[k]).push_back(k == 5 ? '\n' : ' ');
    for (int k = 0; k < 6; ++k)
      s.append(t % 2 == 0 ? first[k] : number(g)).push_back(k == 5 ? '\n' : ' ');
  }
  return s;
}

struct Mix {
  const char* name;
  std::string (*number)(Gen&);
};
const Mix kMixes[] = {{"integers 0..9", digit},        {"integers -9..9", smallInteger},
                      {"integers up to 1e5", upTo1e5}, {"6-decimal values", sixDecimals},
                      {"17 digits", digits17},         {"shortest-form doubles", shortest},
                      {"exponents", exponents},        {"mixed", mixed}};

double seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The driver's source for the computing code fed by fast_float in one pass:
// each number converted by fast_float::from_chars straight on the read()
// window of the reader's size (the count by std::from_chars), the window
// refilled when fewer bytes than a longest token are left in it.
class FastFloatSource {
 public:
  static constexpr std::size_t kLongest = 256;

  explicit FastFloatSource(int fd) : fd_(fd), buf_(scan::Reader::kWindow) {}

  conic::detail::Count count() {
    conic::detail::Count c;
    int v = 0;
    const bool got = next([&v](const char* p, const char* e) -> const char* {
      const auto r = std::from_chars(p, e, v);
      return r.ec == std::errc() ? r.ptr : nullptr;
    });
    if (got) {
      c.kind = conic::detail::Count::kNumber;
      c.value = v;
    } else if (!eof_) {
      c.kind = conic::detail::Count::kNotNumber;
    }
    return c;
  }

  conic::detail::Read number(double& x) {
    if (next([&x](const char* p, const char* e) -> const char* {
          const auto r = fast_float::from_chars(p, e, x);
          return r.ec == std::errc() ? r.ptr : nullptr;
        }))
      return conic::detail::Read::kOk;
    stuck_ = true;
    return conic::detail::Read::kFailed;
  }

  bool ended() const { return eof_; }
  bool stuck() const { return stuck_; }
  int error() const { return 0; }

 private:
  // The next token by `convert(p, e)`, which gives where it stopped or
  // nullptr when no number begins at p.
  template <class Convert>
  bool next(Convert convert) {
    for (;;) {
      while (pos_ < end_ && isSpace(buf_[pos_])) ++pos_;
      // At least a longest token's bytes in the window, so that none is cut
      // by its end ("1e" of "1e-5", say), unless the input ends first.
      if (end_ - pos_ >= kLongest || eof_) {
        const char* const e = buf_.data() + end_;
        const char* const stop = convert(buf_.data() + pos_, e);
        if (stop != e || eof_) {
          if (stop == nullptr) return false;
          pos_ = static_cast<std::size_t>(stop - buf_.data());
          return true;
        }
      }
      if (eof_) return false;
      std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
      end_ -= pos_;
      pos_ = 0;
      if (end_ == buf_.size()) buf_.resize(2 * buf_.size());
      const ssize_t n = read(fd_, buf_.data() + end_, buf_.size() - end_);
      if (n <= 0) eof_ = true;
      if (n > 0) end_ += static_cast<std::size_t>(n);
    }
  }

  int fd_;
  std::vector<char> buf_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool stuck_ = false;
};

struct Timed {
  double best = 1e30;
  std::string out;
};

template <class Run>
void timeRun(Run run, std::FILE* in, Timed& t) {
  std::rewind(in);
  lseek(fileno(in), 0, SEEK_SET);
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

int readerRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  return conic::run(fileno(in), out, err);
}
int fastFloatRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  FastFloatSource src(fileno(in));
  return conic::detail::drive(src, out, err, "conic03.in", "conic03.out");
}
int fscanfRun(std::FILE* in, std::FILE* out, std::FILE* err) {
  return TESTING::conic_fscanf::run(in, out, err);
}

// ---- reading alone, on the numbers after the count

// The numbers, and after them the blank bytes the reader may read ahead.
struct Text {
  std::string bytes;
  std::size_t size;
};

// The reader over the bytes in place, as its peers read them.
double readReader(Text& s, long numbers) {
  scan::NumberReader reader(s.bytes.data(), s.size);
  double sum = 0;
  for (long k = 0; k < numbers; ++k) {
    double v = 0;
    if (scan::scanDouble(reader, v) != 1) std::exit(1);
    sum += v;
  }
  return sum;
}

template <class Convert>
double readInPlace(Text& s, long numbers, Convert convert) {
  const char* p = s.bytes.data();
  const char* const e = p + s.size;
  double sum = 0;
  for (long k = 0; k < numbers; ++k) {
    while (p < e && isSpace(*p)) ++p;
    double v = 0;
    p = convert(p, e, v);
    if (p == nullptr) std::exit(1);
    sum += v;
  }
  return sum;
}

double readFastFloat(Text& s, long numbers) {
  return readInPlace(s, numbers, [](const char* p, const char* e, double& v) -> const char* {
    const auto r = fast_float::from_chars(p, e, v);
    return r.ec == std::errc() ? r.ptr : nullptr;
  });
}

double readFromChars(Text& s, long numbers) {
  return readInPlace(s, numbers, [](const char* p, const char* e, double& v) -> const char* {
    const auto r = std::from_chars(p, e, v);
    return r.ec == std::errc() ? r.ptr : nullptr;
  });
}

double readStrtod(Text& s, long numbers) {
  // Blank bytes stand after the numbers, and std::string keeps a NUL after them.
  return readInPlace(s, numbers, [](const char* p, const char*, double& v) -> const char* {
    char* stop = nullptr;
    v = std::strtod(p, &stop);
    return stop == p ? nullptr : stop;
  });
}

double readFscanf(Text& s, long numbers) {
  std::string copy = s.bytes.substr(0, s.size);
  std::FILE* f = fmemopen(copy.data(), copy.size(), "r");
  double sum = 0;
  for (long k = 0; k < numbers; ++k) {
    double v = 0;
    if (std::fscanf(f, "%lf", &v) != 1) std::exit(1);
    sum += v;
  }
  std::fclose(f);
  return sum;
}

// The set bits of a 16-bit mask, in a few register steps: without -mpopcnt,
// std::popcount is a library call, which the floor should not pay.
unsigned bits16(unsigned x) {
  x -= (x >> 1) & 0x5555u;
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return (x + (x >> 8)) & 0x1Fu;
}

// The floor: token starts found 16 bytes at a time (white space is the
// space and \t..\r) and counted, the first start of each block touched.
double splitSse2(Text& s, long numbers) {
  const char* const p = s.bytes.data();
  const std::size_t n = s.size / 16 * 16;
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
  unsigned carry = 1;  // the byte before the first counts as white space
  long tokens = 0;
  std::uint64_t touched = 0;
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // \t..\r: v - '\t' in 0..4 unsigned, by max(v - 9, 4) == 4.
    const __m128i low = _mm_sub_epi8(v, tab);
    const __m128i ctrl = _mm_cmpeq_epi8(_mm_max_epu8(low, four), four);
    const unsigned ws =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, space), ctrl)));
    const unsigned starts = ~ws & ((ws << 1) | carry) & 0xffffu;
    carry = ws >> 15;
    tokens += bits16(starts);
    if (starts != 0) touched += static_cast<unsigned char>(p[i + std::countr_zero(starts)]);
  }
  for (std::size_t i = n; i < s.size; ++i) {
    const bool w = isSpace(p[i]);
    tokens += !w && carry;
    carry = w;
  }
  if (tokens != numbers) std::exit(1);
  return static_cast<double>(touched);
}

struct Reader {
  const char* name;
  const char* baseName;
  double (*read)(Text&, long);
};
const Reader kReaders[] = {
    {"reader", "", readReader},
    {"fast_float", "fast_float::from_chars (fast_float 3.9)", readFastFloat},
    {"from_chars", "std::from_chars (libstdc++)", readFromChars},
    {"strtod", "strtod", readStrtod},
    {"fscanf", "fscanf(\"%lf\") on fmemopen", readFscanf},
    {"floor", "the floor: tokens split by an SSE2 boundary pass", splitSse2},
};
constexpr std::size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

void measureReading(const Mix& mix) {
  const std::string all = makeInput(mix.number, kReadTests);
  Text numbers{all.substr(all.find('\n') + 1), 0};
  numbers.size = numbers.bytes.size();
  numbers.bytes.append(scan::Reader::kPad, ' ');
  const long count = 12L * kReadTests;
  double best[kReaderCount];
  double sums[kReaderCount];
  std::fill(best, best + kReaderCount, 1e30);
  for (int round = 0; round < kReadRounds; ++round) {
    for (std::size_t r = 0; r < kReaderCount; ++r) {
      const auto start = std::chrono::steady_clock::now();
      sums[r] = kReaders[r].read(numbers, count);
      best[r] = std::min(best[r], seconds(start));
    }
  }
  for (std::size_t r = 1; r + 1 < kReaderCount; ++r) {
    if (std::memcmp(&sums[r], &sums[0], sizeof sums[0]) != 0) {
      std::fprintf(stderr, "conic_bench: %s reads %s differently\n", kReaders[r].name, mix.name);
      std::exit(1);
    }
  }
  std::printf("conic reading, %s: %ld numbers, %.1f MB in memory\n", mix.name, count,
              static_cast<double>(numbers.size) / 1e6);
  for (std::size_t r = 0; r < kReaderCount; ++r)
    std::printf("  %-11s %8.2f ms  %6.2f ns/number  reader/this %.2fx\n", kReaders[r].name,
                best[r] * 1e3, best[r] * 1e9 / static_cast<double>(count), best[0] / best[r]);
  for (std::size_t r = 1; r < kReaderCount; ++r)
    std::printf("REPORT\tconic\treading alone, %s, against %s\t%.6g\t%.6g\tms\t%s\n", mix.name,
                kReaders[r].name, best[0] * 1e3, best[r] * 1e3, kReaders[r].baseName);
}

void measureWholeRun(const Mix& mix) {
  const std::string input = makeInput(mix.number, kTests);
  std::FILE* in = std::tmpfile();
  if (in == nullptr || std::fwrite(input.data(), 1, input.size(), in) != input.size()) std::exit(1);
  std::fflush(in);
  // Rounds alternate between the versions, so all see the same load.
  Timed reader;
  Timed fastFloat;
  Timed fscanf;
  for (int round = 0; round < kRounds; ++round) {
    timeRun(readerRun, in, reader);
    timeRun(fastFloatRun, in, fastFloat);
    timeRun(fscanfRun, in, fscanf);
  }
  std::fclose(in);
  if (reader.out != fscanf.out || fastFloat.out != fscanf.out) {
    std::fprintf(stderr, "conic_bench: the versions answer differently on %s\n", mix.name);
    std::exit(1);
  }
  long yes = 0;
  for (char c : reader.out) yes += c == 'Y';
  std::printf("conic whole run, %s: %d tests, %.1f MB, %ld answered Y\n", mix.name, kTests,
              static_cast<double>(input.size()) / 1e6, yes);
  std::printf("  reader %8.1f ms, fed by fast_float %8.1f ms: %.3fx; fscanf version %8.1f ms\n",
              reader.best * 1e3, fastFloat.best * 1e3, reader.best / fastFloat.best,
              fscanf.best * 1e3);
  std::printf(
      "REPORT\tconic\twhole run, %s\t%.6g\t%.6g\tms\tthe same computing code fed by fast_float, "
      "one pass\n",
      mix.name, reader.best * 1e3, fastFloat.best * 1e3);
  std::printf("REPORT\tconic\twhole run, %s, against fscanf\t%.6g\t%.6g\tms\tthe fscanf version\n",
              mix.name, reader.best * 1e3, fscanf.best * 1e3);
}

int curve(std::vector<int> sizes) {
  if (sizes.empty()) sizes = {10000, 20000, 50000, 100000, 200000, 500000, kTests};
  for (int tests : sizes) {
    if (tests < 1) return 1;
    const std::string input = makeInput(mixed, tests);
    std::FILE* in = std::tmpfile();
    if (in == nullptr || std::fwrite(input.data(), 1, input.size(), in) != input.size()) return 1;
    std::fflush(in);
    Timed run;
    for (int round = 0; round < kRounds; ++round) timeRun(readerRun, in, run);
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
  // --reading, --whole: only those figures; a further argument names one input.
  const bool reading = argc < 2 || std::strcmp(argv[1], "--whole") != 0;
  const bool whole = argc < 2 || std::strcmp(argv[1], "--reading") != 0;
  const char* only = argc > 2 ? argv[2] : nullptr;
  for (const Mix& mix : kMixes) {
    if (!reading || (only != nullptr && std::strcmp(only, mix.name) != 0)) continue;
    measureReading(mix);
    std::fflush(stdout);
  }
  for (const Mix& mix : kMixes) {
    if (!whole || (only != nullptr && std::strcmp(only, mix.name) != 0)) continue;
    measureWholeRun(mix);
    std::fflush(stdout);
  }
  std::printf("(best of %d alternating rounds each, %d for reading alone)\n", kRounds, kReadRounds);
  return 0;
}
