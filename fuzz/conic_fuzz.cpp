// The whole conic run on arbitrary bytes as its input file: it must end,
// stay in bounds, and give the same lines, message and status as the run
// reading with fscanf (reference/conic_fscanf.hpp), and the same lines and
// status as the reference layer's literal program (reference/conic.hpp).
// Both read every number of every test, so counts above 20000 are passed
// over.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conic/conic.hpp"
#include "fuzz_input.hpp"
#include "reference/conic.hpp"
#include "reference/conic_fscanf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The count as the run will read it (a zero byte ends a number as any
  // other non-digit does); a huge count only repeats lines.
  const std::string text(reinterpret_cast<const char*>(data), size);
  errno = 0;
  char* end = nullptr;
  const long long wide = std::strtoll(text.c_str(), &end, 10);
  const bool counted = end != text.c_str();
  const bool inRange = errno != ERANGE && wide >= INT_MIN && wide <= INT_MAX;
  if (counted && inRange && wide > 20000) return 0;
  const auto bytes = fuzzing::bytesOf(data, size);

  reference::Input in(bytes);
  reference::Capture out, err;
  conic::reset();
  const int status = conic::run(in.get(), out.get(), err.get());

  reference::Input again(bytes);
  reference::Capture fscanfOut, fscanfErr;
  conic::reset();
  const int fscanfStatus = conic::reference::run(again.get(), fscanfOut.get(), fscanfErr.get());
  fuzzing::check(status == fscanfStatus, "status differs from the fscanf version's");
  fuzzing::check(err.text() == fscanfErr.text(), "message differs from the fscanf version's");
  fuzzing::check(out.text() == fscanfOut.text(), "lines differ from the fscanf version's");

  reference::Input once_more(bytes);
  const reference::conic::Result want = reference::conic::run(once_more.get());
  fuzzing::check(status == want.status, "status differs from the literal program's");
  fuzzing::check(out.text() == want.out, "lines differ from the literal program's");
  return 0;
}
