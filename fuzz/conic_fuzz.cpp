// SPDX-License-Identifier: MIT
// The whole conic run on arbitrary bytes as its input file: it must end,
// stay in bounds, and give the same lines, message and status as the same
// loop reading with fscanf (testing/conic_fscanf.hpp), which checks the
// reader, and as the reference layer's literal program (reference/conic.hpp),
// which checks the loop. The literal program reads every number of every
// test, so counts above 20000 are passed over.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conic/conic.hpp"
#include "reference/conic.hpp"
#include "testing/conic_fscanf.hpp"
#include "testing/fuzz_input.hpp"

namespace {

TESTING::Outcome runOn(int (*run)(std::FILE*, std::FILE*, std::FILE*), std::string_view bytes) {
  conic::reset();
  return TESTING::runOn(run, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The count as the run will read it (a zero byte ends a number as any
  // other non-digit does); a huge count only repeats lines.
  const std::string text(reinterpret_cast<const char*>(data), size);
  errno = 0;
  char* end = nullptr;
  const long long wide = std::strtoll(text.c_str(), &end, 10);
  const bool counted = end != text.c_str();
  const bool inRange = errno != ERANGE && wide >= INT_MIN && wide <= INT_MAX;
  if (counted && inRange && wide > 20000) return fuzzing::kPassedOver;
  const auto bytes = fuzzing::bytesOf(data, size);

  const auto got =
      runOn([](std::FILE* i, std::FILE* o, std::FILE* e) { return conic::run(i, o, e); }, bytes);
  const auto fscanf = runOn(
      [](std::FILE* i, std::FILE* o, std::FILE* e) { return TESTING::conic_fscanf::run(i, o, e); },
      bytes);
  fuzzing::check(got.status == fscanf.status, "status differs from the fscanf version's");
  fuzzing::check(got.err == fscanf.err, "message differs from the fscanf version's");
  fuzzing::check(got.out == fscanf.out, "lines differ from the fscanf version's");

  const auto want =
      runOn([](std::FILE* i, std::FILE* o, std::FILE* e) { return reference::conic::run(i, o, e); },
            bytes);
  fuzzing::check(got.status == want.status, "status differs from the literal program's");
  fuzzing::check(got.err == want.err, "message differs from the literal program's");
  fuzzing::check(got.out == want.out, "lines differ from the literal program's");
  return 0;
}
