// stdio streams that fail where a test says (glibc's fopencookie). Neither
// can seek, like a pipe.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace conic_test {

// Reads `bytes`; every read from byte `failAt` on fails with EIO (a read
// that reaches it returns the bytes before it first). Closing frees it.
inline std::FILE* failingInput(const std::string& bytes, std::size_t failAt) {
  struct Cookie {
    std::string bytes;
    std::size_t at;
    std::size_t failAt;
  };
  cookie_io_functions_t io{};
  io.read = [](void* p, char* buf, std::size_t size) -> ssize_t {
    auto* c = static_cast<Cookie*>(p);
    if (c->at >= c->failAt) {
      errno = EIO;
      return -1;
    }
    std::size_t n = std::min({size, c->failAt - c->at, c->bytes.size() - c->at});
    std::memcpy(buf, c->bytes.data() + c->at, n);
    c->at += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* p) {
    delete static_cast<Cookie*>(p);
    return 0;
  };
  return fopencookie(new Cookie{bytes, 0, failAt}, "r", io);
}

// Keeps what reaches it in `written`; takes `limit` bytes in all, then every
// write fails with ENOSPC. A write that does not fit leaves what fits and
// fails all the same, as a disk filling up in the middle of a write may.
struct Sink {
  std::string written;
  std::size_t limit;
};

inline std::FILE* failingOutput(Sink& sink) {
  cookie_io_functions_t io{};
  io.write = [](void* p, const char* buf, std::size_t size) -> ssize_t {
    auto* s = static_cast<Sink*>(p);
    if (s->written.size() >= s->limit) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t room = s->limit - s->written.size();
    s->written.append(buf, std::min(size, room));
    if (size <= room) return static_cast<ssize_t>(size);
    errno = ENOSPC;
    return -1;
  };
  return fopencookie(&sink, "w", io);
}

}  // namespace conic_test
