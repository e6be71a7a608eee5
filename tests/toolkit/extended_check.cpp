// SPDX-License-Identifier: MIT
// Records, replays and stress-tests EXT::Float80 against x87.
//
//   extended_check record FILE COUNT   x87 only: COUNT cases of every kind with the
//                                      operands and the x87 results, to FILE
//   extended_check replay FILE         recomputes every case of FILE with Float80
//   extended_check stress COUNT [SEED] x87 only: COUNT cases of every kind,
//                                      software against x87, nothing stored
//   extended_check selftest FILE       x87 only: a replay finds a flipped bit
// Each mode prints its counts and exits 1 on the first differences (up to 10
// shown), 2 on bad usage or an unreadable file.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extended_cases.hpp"

namespace {

using ext_cases::Case;
using ext_cases::Kind;

constexpr char kMagic[8] = {'E', 'X', 'T', '8', '0', 'v', '1', '\n'};
constexpr std::uint64_t kRecordSeed = 0x5EED80;

int usage() {
  std::fputs(
      "usage: extended_check record FILE COUNT | replay FILE | stress COUNT [SEED] | selftest "
      "FILE\n",
      stderr);
  return 2;
}

void show(const Case& c, const std::uint64_t* want, const std::uint64_t* got) {
  std::printf("difference in %s:", ext_cases::kKindNames[c.kind]);
  for (int k = 0; k < ext_cases::kInWords[c.kind]; ++k) std::printf(" %016" PRIx64, c.in[k]);
  std::printf("\n  expected");
  for (int k = 0; k < ext_cases::kOutWords[c.kind]; ++k) std::printf(" %016" PRIx64, want[k]);
  std::printf("\n  software");
  for (int k = 0; k < ext_cases::kOutWords[c.kind]; ++k) std::printf(" %016" PRIx64, got[k]);
  std::printf("\n");
}

bool check(const Case& c, const std::uint64_t* want, long& differences) {
  std::uint64_t got[ext_cases::kMaxWords] = {};
  ext_cases::evaluate<EXT::Float80>(c, got);
  if (std::memcmp(want, got, sizeof(std::uint64_t) * ext_cases::kOutWords[c.kind]) == 0)
    return true;
  if (++differences <= 10) show(c, want, got);
  return false;
}

// The words of a file are little-endian, as recorded on x86: a big-endian
// machine turns them round before replaying.
void fromLittleEndian(std::uint64_t* words, std::size_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t k = 0; k < count; ++k) {
      std::uint64_t w = words[k], r = 0;
      for (int b = 0; b < 8; ++b, w >>= 8) r = r << 8 | (w & 0xff);
      words[k] = r;
    }
  }
}

int replay(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    std::perror(path);
    return 2;
  }
  char magic[8];
  if (std::fread(magic, 1, 8, f) != 8 || std::memcmp(magic, kMagic, 8) != 0) {
    std::fprintf(stderr, "%s: not a file of recorded cases\n", path);
    return 2;
  }
  long cases[ext_cases::kKinds] = {}, differences = 0;
  for (;;) {
    unsigned char kind = 0;
    if (std::fread(&kind, 1, 1, f) != 1) break;
    if (kind >= ext_cases::kKinds) {
      std::fprintf(stderr, "%s: bad case kind %u\n", path, kind);
      return 2;
    }
    Case c{static_cast<Kind>(kind), {}};
    std::uint64_t want[ext_cases::kMaxWords] = {};
    const auto in = static_cast<std::size_t>(ext_cases::kInWords[kind]);
    const auto out = static_cast<std::size_t>(ext_cases::kOutWords[kind]);
    if (std::fread(c.in, 8, in, f) != in || std::fread(want, 8, out, f) != out) {
      std::fprintf(stderr, "%s: truncated case\n", path);
      return 2;
    }
    fromLittleEndian(c.in, in);
    fromLittleEndian(want, out);
    ++cases[kind];
    check(c, want, differences);
  }
  if (std::ferror(f) != 0) {
    std::fprintf(stderr, "%s: read error\n", path);
    return 2;
  }
  std::fclose(f);
  long total = 0;
  for (int k = 0; k < ext_cases::kKinds; ++k) {
    std::printf("%-12s %ld cases\n", ext_cases::kKindNames[k], cases[k]);
    total += cases[k];
  }
  std::printf("replayed %ld recorded cases: %ld differences\n", total, differences);
  if (total == 0) return 2;
  return differences == 0 ? 0 : 1;
}

#if EXT_HAVE_X87

int record(const char* path, long count) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::perror(path);
    return 2;
  }
  bool ok = std::fwrite(kMagic, 1, 8, f) == 8;
  ext_cases::Generator gen(kRecordSeed);
  for (long n = 0; n < count && ok; ++n) {
    for (int k = 0; k < ext_cases::kKinds; ++k) {
      const Case c = gen.next(static_cast<Kind>(k));
      std::uint64_t want[ext_cases::kMaxWords] = {};
      ext_cases::evaluate<long double>(c, want);
      const auto kind = static_cast<unsigned char>(k);
      const auto in = static_cast<std::size_t>(ext_cases::kInWords[k]);
      const auto out = static_cast<std::size_t>(ext_cases::kOutWords[k]);
      ok = ok && std::fwrite(&kind, 1, 1, f) == 1 && std::fwrite(c.in, 8, in, f) == in &&
           std::fwrite(want, 8, out, f) == out;
    }
  }
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "%s: cannot write the cases\n", path);
    return 2;
  }
  std::printf("recorded %ld cases of each of %d kinds from x87\n", count, int{ext_cases::kKinds});
  return 0;
}

int stress(long count, std::uint64_t seed) {
  ext_cases::Generator gen(seed);
  long differences = 0;
  for (long n = 0; n < count; ++n) {
    for (int k = 0; k < ext_cases::kKinds; ++k) {
      const Case c = gen.next(static_cast<Kind>(k));
      std::uint64_t want[ext_cases::kMaxWords] = {};
      ext_cases::evaluate<long double>(c, want);
      check(c, want, differences);
    }
  }
  std::printf("stress seed %" PRIu64
              ": %ld cases of each of %d kinds (%ld in all): %ld differences\n",
              seed, count, int{ext_cases::kKinds}, count * ext_cases::kKinds, differences);
  return differences == 0 ? 0 : 1;
}

// The replay is not blind: a file recorded here replays with no difference,
// and with one expected bit flipped it reports that case.
int selftest(const char* path) {
  if (record(path, 200) != 0 || replay(path) != 0) return 1;
  std::FILE* f = std::fopen(path, "r+b");
  if (f == nullptr) return 2;
  // The first case is an addition: its first output word follows its inputs.
  const long at = 8 + 1 + 8L * ext_cases::kInWords[ext_cases::kAdd];
  unsigned char byte = 0;
  bool ok = std::fseek(f, at, SEEK_SET) == 0 && std::fread(&byte, 1, 1, f) == 1;
  byte ^= 1;
  ok = ok && std::fseek(f, at, SEEK_SET) == 0 && std::fwrite(&byte, 1, 1, f) == 1;
  if (std::fclose(f) != 0 || !ok) return 2;
  if (replay(path) != 1) {
    std::puts("selftest: a flipped expected bit went unnoticed");
    return 1;
  }
  std::puts("selftest: the flipped bit was reported");
  return 0;
}

#else

int selftest(const char*) {
  std::fputs("selftest needs x87 long double\n", stderr);
  return 2;
}
int record(const char*, long) {
  std::fputs("record needs x87 long double\n", stderr);
  return 2;
}
int stress(long, std::uint64_t) {
  std::fputs("stress needs x87 long double\n", stderr);
  return 2;
}

#endif

long parseCount(const char* s) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  return (end == s || *end != '\0' || v <= 0) ? -1 : v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string mode = argv[1];
  if (mode == "replay" && argc == 3) return replay(argv[2]);
  if (mode == "selftest" && argc == 3) return selftest(argv[2]);
  if (mode == "record" && argc == 4) {
    const long count = parseCount(argv[3]);
    return count < 0 ? usage() : record(argv[2], count);
  }
  if (mode == "stress" && (argc == 3 || argc == 4)) {
    const long count = parseCount(argv[2]);
    const long seed = argc == 4 ? parseCount(argv[3]) : 1;
    return count < 0 || seed < 0 ? usage() : stress(count, static_cast<std::uint64_t>(seed));
  }
  return usage();
}
