// SPDX-License-Identifier: MIT
// stdio streams that fail where a test says (glibc's fopencookie): an input
// whose read fails at a chosen byte offset, and an output whose write fails
// at a chosen byte offset, as a bad disk or a full one would; and an input
// that arrives in pieces, as from a pipe, with a call before each read.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace TESTING {

// An input stream over `bytes` whose read at byte offset `fail_at` returns
// -1 with errno = `error`. A read that would cross the offset returns the
// bytes before it, so the failure falls exactly there. With `once`, the
// failed read consumes nothing and the next read goes on from the offset (a
// transient error, the hardest to tell from the end of the input); without
// it, every read from the offset on fails. An offset at or past the end
// fails the read that would meet the end of the input.
inline std::FILE* failingInput(std::string bytes, std::size_t fail_at, bool once = true,
                               int error = EIO) {
  struct Source {
    std::string bytes;
    std::size_t pos;
    std::size_t fail_at;
    bool once;
    bool failed;
    int error;
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buf, std::size_t size) -> ssize_t {
    auto* s = static_cast<Source*>(cookie);
    const bool armed = !(s->once && s->failed);
    if (armed && s->pos >= s->fail_at) {
      s->failed = true;
      errno = s->error;
      return -1;
    }
    std::size_t end = s->bytes.size();
    if (armed && s->fail_at > s->pos && s->fail_at < end) end = s->fail_at;
    const std::size_t n = std::min(size, end - s->pos);
    std::memcpy(buf, s->bytes.data() + s->pos, n);
    s->pos += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) -> int {
    delete static_cast<Source*>(cookie);
    return 0;
  };
  if (fail_at > bytes.size()) fail_at = bytes.size();
  auto* source = new Source{std::move(bytes), 0, fail_at, once, false, error};
  std::FILE* f = fopencookie(source, "r", io);
  if (f == nullptr) {
    delete source;
    throw std::runtime_error("fopencookie failed");
  }
  return f;
}

// An output stream that appends to *sink and whose write fails with errno =
// `error` once `fail_at` bytes have reached *sink: a write that would cross
// the limit stores the bytes up to it and reports the failure. *sink must
// outlive the stream.
inline std::FILE* failingOutput(std::string* sink, std::size_t fail_at, int error = ENOSPC) {
  struct Sink {
    std::string* bytes;
    std::size_t fail_at;
    int error;
  };
  cookie_io_functions_t io{};
  io.write = [](void* cookie, const char* buf, std::size_t size) -> ssize_t {
    auto* s = static_cast<Sink*>(cookie);
    const std::size_t room =
        s->bytes->size() < s->fail_at ? s->fail_at - s->bytes->size() : std::size_t{0};
    if (room == 0 && size > 0) {
      errno = s->error;
      return -1;
    }
    const std::size_t n = std::min(size, room);
    s->bytes->append(buf, n);
    if (n < size) errno = s->error;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) -> int {
    delete static_cast<Sink*>(cookie);
    return 0;
  };
  auto* state = new Sink{sink, fail_at, error};
  std::FILE* f = fopencookie(state, "w", io);
  if (f == nullptr) {
    delete state;
    throw std::runtime_error("fopencookie failed");
  }
  return f;
}

// An input stream that hands out `pieces` one per read of the underlying
// file, as a pipe hands out what was written to it, calling `before_read`
// before each read; then the end of the input.
inline std::FILE* pipedInput(std::vector<std::string> pieces, std::function<void()> before_read) {
  struct Pipe {
    std::vector<std::string> pieces;
    std::function<void()> before_read;
    std::size_t next, offset;
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buf, std::size_t size) -> ssize_t {
    auto* p = static_cast<Pipe*>(cookie);
    p->before_read();
    if (p->next == p->pieces.size()) return 0;
    const std::string& piece = p->pieces[p->next];
    const std::size_t n = std::min(size, piece.size() - p->offset);
    std::memcpy(buf, piece.data() + p->offset, n);
    p->offset += n;
    if (p->offset == piece.size()) {
      ++p->next;
      p->offset = 0;
    }
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) -> int {
    delete static_cast<Pipe*>(cookie);
    return 0;
  };
  auto* pipe = new Pipe{std::move(pieces), std::move(before_read), 0, 0};
  std::FILE* f = fopencookie(pipe, "r", io);
  if (f == nullptr) {
    delete pipe;
    throw std::runtime_error("fopencookie failed");
  }
  return f;
}

}  // namespace TESTING
