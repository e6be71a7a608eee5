// In-memory stdio streams for driving a program's run(in, out, err) on given
// bytes: an input stream over a byte string, a capture of what is written, and
// one call that does both; a scripted input that arrives in pieces or fails,
// and a sink that shows what was flushed. Used by the tests, the fuzz targets and the
// benchmarks alike.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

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

// A read stream that hands out `chunks` one per read of the underlying file
// (as a pipe does), calling `beforeRead` before each, then ends, or fails
// with EIO when `failAtEnd`.
class ScriptedInput {
 public:
  ScriptedInput(std::vector<std::string> chunks, bool failAtEnd,
                std::function<void()> beforeRead = {})
      : chunks_(std::move(chunks)), fail_(failAtEnd), hook_(std::move(beforeRead)) {
    f_ = fopencookie(this, "r", {&ScriptedInput::readSome, nullptr, nullptr, nullptr});
    if (f_ == nullptr) throw std::runtime_error("cannot open a scripted input stream");
  }
  ~ScriptedInput() { std::fclose(f_); }
  ScriptedInput(const ScriptedInput&) = delete;
  ScriptedInput& operator=(const ScriptedInput&) = delete;
  std::FILE* get() const { return f_; }

 private:
  static ssize_t readSome(void* self, char* buf, std::size_t size) {
    auto* in = static_cast<ScriptedInput*>(self);
    if (in->hook_) in->hook_();
    if (in->next_ == in->chunks_.size()) {
      if (!in->fail_) return 0;
      errno = EIO;
      return -1;
    }
    std::string& chunk = in->chunks_[in->next_];
    const std::size_t n = std::min(size, chunk.size() - in->offset_);
    std::memcpy(buf, chunk.data() + in->offset_, n);
    in->offset_ += n;
    if (in->offset_ == chunk.size()) {
      ++in->next_;
      in->offset_ = 0;
    }
    return static_cast<ssize_t>(n);
  }

  std::vector<std::string> chunks_;
  bool fail_;
  std::function<void()> hook_;
  std::size_t next_ = 0, offset_ = 0;
  std::FILE* f_;
};

// A write stream that keeps what reaches the underlying file: what was
// flushed, not what still sits in the stream's buffer.
class Sink {
 public:
  Sink() {
    f_ = fopencookie(this, "w", {nullptr, &Sink::writeSome, nullptr, nullptr});
    if (f_ == nullptr) throw std::runtime_error("cannot open a sink stream");
  }
  ~Sink() { std::fclose(f_); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  std::FILE* get() const { return f_; }
  const std::string& received() const { return got_; }

 private:
  static ssize_t writeSome(void* self, const char* buf, std::size_t size) {
    static_cast<Sink*>(self)->got_.append(buf, size);
    return static_cast<ssize_t>(size);
  }

  std::string got_;
  std::FILE* f_;
};

// What one run gave: its status and what it wrote to out and err.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  bool operator==(const Outcome&) const = default;
};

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

}  // namespace reference
