// The whole conic run on arbitrary bytes as its input file: it must end,
// stay in bounds, and write exactly one "Y" or "N" line per counted test
// (none when the count is unreadable or negative).
#include <cstdint>
#include <cstdio>
#include <string>

#include "conic/conic.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The count as the run will read it (a zero byte ends a number as any
  // other non-digit does); a huge count only repeats lines.
  const std::string text(reinterpret_cast<const char*>(data), size);
  int count = 0;
  const bool counted = std::sscanf(text.c_str(), "%d", &count) == 1;
  if (counted && count > 20000) return 0;
  std::FILE* in = fuzzing::openBytes(data, size);
  if (in == nullptr) return 0;
  conic::reset();
  fuzzing::Capture out;
  const int status = conic::run(in, out.stream(), nullptr);
  std::fclose(in);
  fuzzing::check(status == 0 || status == 1, "exit status");
  const std::string lines = out.text();
  fuzzing::check(lines.size() % 2 == 0, "partial line");
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    fuzzing::check(lines[i] == 'Y' || lines[i] == 'N', "verdict is not Y or N");
    fuzzing::check(lines[i + 1] == '\n', "verdict line not ended");
  }
  if (counted) {
    if (count >= 0) {
      fuzzing::check(lines.size() == 2 * static_cast<std::size_t>(count), "one line per test");
    } else {
      fuzzing::check(lines.empty() && status == 1, "negative count runs no test");
    }
  }
  if (!counted) fuzzing::check(lines.empty() && status == 1, "unreadable count runs no test");
  return 0;
}
