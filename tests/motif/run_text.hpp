// Drives motif::run in-process on given input bytes, as from a fresh process.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "motif/motif.hpp"

namespace motif_test {

// Everything a temporary stdio stream holds, from its start.
inline std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, got);
  return s;
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A real stdio stream over the given bytes, read as the program reads in.txt.
inline std::FILE* streamOf(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) throw std::runtime_error("tmpfile failed");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return f;
}

// Runs the program logic on `in` (closed afterwards) after motif::reset().
// When `out` is given, the answers go there instead of being captured.
inline Result runStream(std::FILE* in, std::FILE* out = nullptr) {
  motif::reset();
  std::FILE* captured = out == nullptr ? std::tmpfile() : nullptr;
  std::FILE* err = std::tmpfile();
  Result r;
  r.status = motif::run(in, out != nullptr ? out : captured, err);
  if (captured != nullptr) {
    r.out = contents(captured);
    std::fclose(captured);
  }
  r.err = contents(err);
  std::fclose(err);
  std::fclose(in);
  return r;
}

// runStream on a stream over `input`.
inline Result runText(const std::string& input, std::FILE* out = nullptr) {
  return runStream(streamOf(input), out);
}

}  // namespace motif_test
