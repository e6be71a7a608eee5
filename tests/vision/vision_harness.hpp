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

inline Outcome runOn(const std::string& input) {
  vision::reset();
  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  std::size_t out_len = 0, err_len = 0;
  std::FILE* out = open_memstream(&out_buf, &out_len);
  std::FILE* err = open_memstream(&err_buf, &err_len);
  Outcome o;
  o.status = vision::run(in, out, err);
  std::fclose(in);
  std::fclose(out);
  std::fclose(err);
  o.out.assign(out_buf, out_len);
  o.err.assign(err_buf, err_len);
  std::free(out_buf);
  std::free(err_buf);
  return o;
}

}  // namespace vision_testing
