// SPDX-License-Identifier: MIT
// stdio streams for driving a program's run(in, out, err) on given bytes: an
// in-memory input stream over a byte string (or one in a temporary file), a
// capture of what is written, one call that does both, and a program's run
// in-process as from a fresh process. Used by the tests, the fuzz targets and
// the benchmarks alike.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace TESTING {

// A read stream over a copy of `bytes`, read as the programs read their files
// (an empty input reads as /dev/null).
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {
    f_ =
        bytes_.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes_.data(), bytes_.size(), "r");
    if (f_ == nullptr) throw std::runtime_error("cannot open an in-memory input stream");
  }
  ~Input() { std::fclose(f_); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  std::FILE* get() const { return f_; }

 private:
  std::string bytes_;
  std::FILE* f_;
};

// A stream over a copy of `bytes` in a temporary file, as the programs read
// their files; the caller closes it.
inline std::FILE* openBytes(std::string_view bytes) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) throw std::runtime_error("cannot open a temporary file");
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) {
    std::fclose(f);
    throw std::runtime_error("cannot write a temporary file");
  }
  std::rewind(f);
  return f;
}

// Everything a stdio stream holds, from its start (a temporary file's, say).
inline std::string contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, got);
  return s;
}

// Collects what is written to its stream.
class Capture {
 public:
  Capture() : f_(open_memstream(&buf_, &len_)) {
    if (f_ == nullptr) throw std::runtime_error("cannot open an in-memory output stream");
  }
  ~Capture() {
    std::fclose(f_);
    std::free(buf_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* get() const { return f_; }
  std::string text() {
    std::fflush(f_);
    return std::string(buf_, len_);
  }

 private:
  char* buf_ = nullptr;
  std::size_t len_ = 0;
  std::FILE* f_;
};

// What one run gave: its status and what it wrote to out and err.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  bool operator==(const Outcome&) const = default;
};

// Calls run(in, out, err) and closes `in`; err is captured, and so is out
// unless a stream is given for it.
template <class Run>
Outcome runOnStream(Run run, std::FILE* in, std::FILE* out = nullptr) {
  Capture captured, err;
  Outcome o;
  o.status = run(in, out != nullptr ? out : captured.get(), err.get());
  std::fclose(in);
  if (out == nullptr) o.out = captured.text();
  o.err = err.text();
  return o;
}

// Calls run(in, out, err) with `input` as in; out and err are captured.
template <class Run>
Outcome runOn(Run run, std::string_view input) {
  Input in(input);
  Capture out, err;
  Outcome o;
  o.status = run(in.get(), out.get(), err.get());
  o.out = out.text();
  o.err = err.text();
  return o;
}

// A program's run(in, out, err) in-process, each time from the state of a
// fresh process: reset() first.
struct InProcess {
  void (*reset)();
  int (*run)(std::FILE* in, std::FILE* out, std::FILE* err);

  // On `in`, closed afterwards; the answers go to `out` when given, else
  // they are captured.
  Outcome onStream(std::FILE* in, std::FILE* out = nullptr) const {
    reset();
    return runOnStream(run, in, out);
  }
  // On `input` in a temporary file.
  Outcome onText(std::string_view input, std::FILE* out = nullptr) const {
    return onStream(openBytes(input), out);
  }
  // On `input` in memory.
  Outcome onMemory(std::string_view input) const {
    reset();
    return runOn(run, input);
  }
};

}  // namespace TESTING
