// The whole motif run on arbitrary bytes as its input file: it must end,
// stay in bounds, and write only lines "best ways" with ways below
// 1000000007. The work of a grid grows as 2 to the power of its "?" cells and
// with its row count (rows cut short by the end of input repeat the last
// one), so inputs with more than 8 "?" or a number above 64 are passed over.
#include <cstdint>
#include <string>

#include "fuzz_input.hpp"
#include "motif/motif.hpp"

namespace {

bool withinBudget(const std::uint8_t* data, std::size_t size) {
  int free_cells = 0;
  long long number = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '?' && ++free_cells > 8) return false;
    if (data[i] >= '0' && data[i] <= '9') {
      number = number * 10 + (data[i] - '0');
      if (number > 64) return false;
    } else {
      number = 0;
    }
  }
  return true;
}

// "best ways\n" lines, decimal, ways below the modulus.
void checkLines(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    fuzzing::check(end != std::string::npos, "last line not ended");
    const std::string line = text.substr(at, end - at);
    const std::size_t blank = line.find(' ');
    fuzzing::check(blank != std::string::npos && blank > 0 && blank + 1 < line.size(),
                   "line is not two numbers");
    long long best = 0, ways = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (i == blank) continue;
      fuzzing::check(line[i] >= '0' && line[i] <= '9', "not a decimal number");
      long long& v = i < blank ? best : ways;
      v = v * 10 + (line[i] - '0');
      fuzzing::check(v <= 2000000000, "number out of range");
    }
    fuzzing::check(ways < 1000000007, "ways not reduced");
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!withinBudget(data, size)) return 0;
  std::FILE* in = fuzzing::openBytes(data, size);
  if (in == nullptr) return 0;
  motif::reset();
  fuzzing::Capture out;
  const int status = motif::run(in, out.stream(), nullptr);
  std::fclose(in);
  fuzzing::check(status == 0 || status == 1, "exit status");
  checkLines(out.text());
  return 0;
}
