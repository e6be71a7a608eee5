// SPDX-License-Identifier: MIT
// The programs' output: never the input, and cut back to whole lines after a failed write.
// Checked by tests/cli/cli_test.cpp and each program's failed-write tests.
//
// The cut back is made where the output is a regular file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "toolkit/platform.hpp"

namespace cli {

// Whether two streams are one regular file, through a link or not.
inline bool sameFile(std::FILE* a, std::FILE* b) {
  return fileno(a) >= 0 && fileno(b) >= 0 && OS::sameFile(fileno(a), fileno(b));
}

enum class Opened { kOk, kIsInput, kFailed };

// freopen(name, "w", out), but the file is emptied only once it is known not
// to be the file `in` reads; kIsInput leaves it as it was, kFailed sets errno.
// Out of line: inlined into main, it moved the code after main and cost the
// one-file vision 2% of its time.
[[gnu::noinline]] inline Opened openOutput(const char* name, std::FILE* in, std::FILE* out) {
  const int fd = OS::create(name);
  if (fd < 0) return Opened::kFailed;
  const int to = fileno(out);
  Opened r = Opened::kOk;
  if (fileno(in) >= 0 && OS::sameFile(fd, fileno(in)))
    r = Opened::kIsInput;
  else if ((OS::regular(fd) && !OS::cutTo(fd, 0)) || to < 0)
    r = Opened::kFailed;
  else if (fd != to)  // fd closed either way
    return OS::moveDescriptor(fd, to) ? Opened::kOk : Opened::kFailed;
  if (fd != to) OS::close(fd);
  return r;
}

// Lines written in flushed batches. After a failed write a regular file is
// cut back to the batches that went out whole; nothing more is written.
class Lines {
 public:
  explicit Lines(std::FILE* out) : out_(out), fd_(fileno(out)) {
    if (fd_ >= 0 && OS::regular(fd_)) start_ = OS::offset(fd_, out);
  }

  // `size` bytes holding `lines` whole lines, written and flushed.
  bool put(const char* data, std::size_t size, long long lines) {
    if (error_ >= 0) return false;
    errno = 0;
    if (std::fwrite(data, 1, size, out_) == size && std::fflush(out_) == 0) {
      bytes_ += static_cast<long long>(size);
      lines_ += lines;
      return true;
    }
    error_ = errno;
    cut_ = start_ >= 0 && OS::cutTo(fd_, start_ + bytes_);
    return false;
  }

  long long written() const { return lines_; }
  bool cut() const { return cut_; }  // the output holds exactly written() lines
  const char* reason() const {
    return error_ > 0 ? std::strerror(error_) : "a write was cut short";
  }

  // The end of the message for a failed write: "the file holds the first 3
  // answers" (of this run, after what an appended file held before), or why
  // the output could not be cut back.
  std::string holds(const char* noun, const char* nouns) const {
    const std::string n = std::to_string(lines_);
    if (error_ == EBADF)
      return "the output is not open for writing (a closed or read-only descriptor), so nothing "
             "was written";
    const std::string first = lines_ == 0   ? std::string("no ") + noun
                              : lines_ == 1 ? std::string("the first ") + noun
                                            : "the first " + n + " " + nouns;
    if (cut_)
      return start_ > 0
                 ? "the file keeps its earlier content and, after it, " + first + " of this run"
                 : "the file holds " + first;
    return n + " " + (lines_ == 1 ? noun + std::string(" was") : nouns + std::string(" were")) +
           " written whole before it; " +
           (start_ < 0 ? "the output is not a regular file (a pipe or a device) and cannot be cut "
                         "back"
                       : "the file could not be cut back to them") +
           ", so a part of the next may follow";
  }

 private:
  std::FILE* out_;
  int fd_;
  long long start_ = -1;  // where the lines begin in a regular file
  long long bytes_ = 0;
  long long lines_ = 0;
  int error_ = -1;  // errno of the failed write; -1 before one
  bool cut_ = false;
};

}  // namespace cli
