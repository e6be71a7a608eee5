// SPDX-License-Identifier: MIT
// The reader (scan/) against fscanf on arbitrary bytes: the first byte chooses
// the window (or reading in place), the largest piece a fill gives and
// whether "%d" comes first; after every read both must agree on the return
// value, the stored bits, the bytes consumed and the end-of-input state.
#include <cstdint>
#include <string>

#include "testing/fuzz_input.hpp"
#include "testing/scan_compare.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return fuzzing::kPassedOver;
  const unsigned choice = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  // A window of 0: the bytes read in place.
  const std::size_t window =
      choice & 64 ? (choice & 32 ? 0 : scan::Reader::kWindow) : 1 + (choice & 7);
  const std::size_t piece = 1 + ((choice >> 3) & 7);
  const std::string diff = scan_test::compareScans(bytes, (choice & 128) != 0, window, piece, size);
  if (!diff.empty()) {
    std::fprintf(stderr, "%s\n", diff.c_str());
    fuzzing::fail("reader and fscanf differ");
  }
  return 0;
}
