// The whole vision run on arbitrary bytes as its input file: it must end,
// stay in bounds (the sanitizers watch), and write only lines of one count
// each, between 0 and n, succeeding or failing with an exit status of 0 or 1.
#include <cstdint>
#include <string>

#include "fuzz_input.hpp"
#include "vision/vision.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* in = fuzzing::openBytes(data, size);
  if (in == nullptr) return 0;
  vision::reset();
  fuzzing::Capture out;
  const int status = vision::run(in, out.stream(), nullptr);
  std::fclose(in);
  fuzzing::check(status == 0 || status == 1, "exit status");
  const std::string text = out.text();
  std::size_t lines = 0;
  long long value = 0;
  bool digits = false;
  for (char c : text) {
    if (c == '\n') {
      fuzzing::check(digits, "empty answer line");
      fuzzing::check(value <= vision::n, "count above n");
      ++lines;
      value = 0;
      digits = false;
    } else {
      fuzzing::check(c >= '0' && c <= '9', "answer is not a decimal count");
      fuzzing::check(digits ? value != 0 : true, "leading zero");
      value = value * 10 + (c - '0');
      fuzzing::check(value <= vision::kMaxN, "count above the capacity");
      digits = true;
    }
  }
  fuzzing::check(!digits, "last line not ended");
  return 0;
}
