// SPDX-License-Identifier: MIT
// The whole motif run on arbitrary bytes as its input file, against the
// reference layer's literal programme on the same bytes: the same lines and
// the same status. Both grow as 2 to the power of a grid's "?" cells and with
// its row count (rows cut short by the end of input repeat the last one), so
// inputs with more than 8 "?" or a header number above 64 are passed over.
#include <cstdint>
#include <string>

#include "motif/motif.hpp"
#include "reference/motif.hpp"
#include "testing/fuzz_input.hpp"

namespace {

bool isSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Walks the test cases as the run reads them: a header of two "%d" numbers,
// then as many row words as the first says. Only those two numbers are held
// to the bound; the run ends at the first header that is not two numbers.
bool withinBudget(const std::uint8_t* data, std::size_t size) {
  int free_cells = 0;
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == '?' && ++free_cells > 8) return false;
  std::size_t at = 0;
  auto skipSpace = [&] {
    while (at < size && isSpace(data[at])) ++at;
    return at < size;
  };
  for (;;) {
    long long header[2] = {0, 0};
    for (long long& number : header) {
      if (!skipSpace()) return true;
      const bool negative = data[at] == '-';
      at += data[at] == '-' || data[at] == '+';
      if (at == size || data[at] < '0' || data[at] > '9') return true;
      for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at)
        if (number <= 64) number = number * 10 + (data[at] - '0');
      if (number > 64) return false;
      if (negative) number = -number;
    }
    for (long long row = 0; row < header[0]; ++row) {
      if (!skipSpace()) return true;
      while (at < size && !isSpace(data[at])) ++at;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!withinBudget(data, size)) return fuzzing::kPassedOver;
  const auto bytes = fuzzing::bytesOf(data, size);
  TESTING::Input in(bytes), again(bytes);
  TESTING::Capture out;
  motif::reset();
  const int status = motif::run(in.get(), out.get(), nullptr);
  const reference::motif::Result want = reference::motif::Programme().run(again.get());
  fuzzing::check(status == want.status, "exit status differs from the reference");
  fuzzing::check(out.text() == want.out, "answers differ from the reference");
  return 0;
}
