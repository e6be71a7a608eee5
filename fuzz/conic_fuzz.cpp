// The whole conic run on arbitrary bytes as its input file, against the
// reference layer's literal program on the same bytes: the same verdict lines
// and the same status. The reference reads every number of every test, so
// counts above 20000 are passed over.
#include <cstdint>
#include <cstdio>
#include <string>

#include "conic/conic.hpp"
#include "fuzz_input.hpp"
#include "reference/conic.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = fuzzing::bytesOf(data, size);
  {
    reference::Input probe(bytes);
    int count = 0;
    if (std::fscanf(probe.get(), "%d", &count) == 1 && count > 20000) return 0;
  }
  reference::Input in(bytes), again(bytes);
  reference::Capture out;
  conic::reset();
  const int status = conic::run(in.get(), out.get(), nullptr);
  const reference::conic::Result want = reference::conic::run(again.get());
  fuzzing::check(status == want.status, "exit status differs from the reference");
  fuzzing::check(out.text() == want.out, "verdicts differ from the reference");
  return 0;
}
