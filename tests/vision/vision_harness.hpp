// Drives vision::run in-process on a byte string, capturing what it writes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vision/vision.hpp"

namespace vision_testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs vision::run on `in` (closed afterwards); the answers go to `out` when
// given, else they are captured.
inline Outcome runOnStream(std::FILE* in, std::FILE* out = nullptr) {
  vision::reset();
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  std::size_t out_len = 0, err_len = 0;
  std::FILE* captured = out == nullptr ? open_memstream(&out_buf, &out_len) : nullptr;
  std::FILE* err = open_memstream(&err_buf, &err_len);
  Outcome o;
  o.status = vision::run(in, out != nullptr ? out : captured, err);
  std::fclose(in);
  if (captured != nullptr) std::fclose(captured);
  std::fclose(err);
  if (out_buf != nullptr) o.out.assign(out_buf, out_len);
  o.err.assign(err_buf, err_len);
  std::free(out_buf);
  std::free(err_buf);
  return o;
}

// A real stdio stream over the given bytes, read as the program reads its file.
inline std::FILE* streamOf(const std::string& input) {
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  return in;
}

inline Outcome runOn(const std::string& input) { return runOnStream(streamOf(input)); }

}  // namespace vision_testing
