// SPDX-License-Identifier: MIT
// The whole vision run on arbitrary bytes as its input file, against the
// reference layer's literal program on the same bytes: the same answer lines
// and the same status. The run must also end and stay in bounds (the
// sanitizers watch).
#include <cstdint>
#include <string>

#include "reference/vision.hpp"
#include "testing/fuzz_input.hpp"
#include "vision/vision.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzzing::bytesOf(data, size);
  TESTING::Input in(bytes);
  TESTING::Capture out;
  vision::reset();
  const int status = vision::run(in.get(), out.get(), nullptr);
  const reference::vision::Result want = reference::vision::run(bytes);
  fuzzing::check(status == want.status, "exit status differs from the reference");
  fuzzing::check(out.text() == want.out, "answers differ from the reference");
  return 0;
}
