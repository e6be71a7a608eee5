// The whole conic run on arbitrary bytes as its input file: it must end,
// stay in bounds, write exactly one "Y" or "N" line per counted test (none
// when the count is unreadable, negative or beyond int), and give the same
// lines, message and status as the run reading with fscanf.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conic/conic.hpp"
#include "fuzz_input.hpp"
#include "reference/conic_fscanf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The count as the run will read it (a zero byte ends a number as any
  // other non-digit does), refused outside int; a huge count only repeats
  // lines.
  const std::string text(reinterpret_cast<const char*>(data), size);
  errno = 0;
  char* end = nullptr;
  const long long wide = std::strtoll(text.c_str(), &end, 10);
  const bool counted = end != text.c_str();
  const bool inRange = errno != ERANGE && wide >= INT_MIN && wide <= INT_MAX;
  const int count = inRange ? static_cast<int>(wide) : 0;
  if (counted && count > 20000) return 0;
  std::FILE* in = fuzzing::openBytes(data, size);
  if (in == nullptr) return 0;
  conic::reset();
  fuzzing::Capture out;
  fuzzing::Capture err;
  const int status = conic::run(in, out.stream(), err.stream());
  std::fclose(in);
  in = fuzzing::openBytes(data, size);
  if (in == nullptr) return 0;
  conic::reset();
  fuzzing::Capture fscanfOut;
  fuzzing::Capture fscanfErr;
  const int fscanfStatus = conic::reference::run(in, fscanfOut.stream(), fscanfErr.stream());
  std::fclose(in);
  fuzzing::check(status == fscanfStatus, "status differs from the fscanf version's");
  fuzzing::check(err.text() == fscanfErr.text(), "message differs from the fscanf version's");
  fuzzing::check(out.text() == fscanfOut.text(), "lines differ from the fscanf version's");
  fuzzing::check(status == 0 || status == 1, "exit status");
  const std::string lines = out.text();
  fuzzing::check(lines.size() % 2 == 0, "partial line");
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    fuzzing::check(lines[i] == 'Y' || lines[i] == 'N', "verdict is not Y or N");
    fuzzing::check(lines[i + 1] == '\n', "verdict line not ended");
  }
  if (counted && !inRange)
    fuzzing::check(lines.empty() && status == 1, "count beyond int runs no test");
  if (counted && inRange) {
    if (count >= 0) {
      fuzzing::check(lines.size() == 2 * static_cast<std::size_t>(count), "one line per test");
    } else {
      fuzzing::check(lines.empty() && status == 1, "negative count runs no test");
    }
  }
  if (!counted) fuzzing::check(lines.empty() && status == 1, "unreadable count runs no test");
  return 0;
}
