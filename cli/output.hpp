// The programs' output files: never the input file itself, and after a failed
// write cut back to the last whole line where the output allows it.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace detail {

#if defined(_WIN32)
// Windows keeps no inode in st_ino: a file is its volume and file index.
inline bool sameFile(int a, int b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  const auto ha = reinterpret_cast<HANDLE>(_get_osfhandle(a));
  const auto hb = reinterpret_cast<HANDLE>(_get_osfhandle(b));
  if (ha == INVALID_HANDLE_VALUE || hb == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(ha, &x) || !GetFileInformationByHandle(hb, &y))
    return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}
inline bool isRegular(int fd) {
  struct _stat64 s;
  return _fstat64(fd, &s) == 0 && (s.st_mode & _S_IFMT) == _S_IFREG;
}
inline bool cutTo(int fd, long long size) {
  return _chsize_s(fd, size) == 0 && _lseeki64(fd, size, SEEK_SET) == size;
}
inline long long position(std::FILE* f) { return _ftelli64(f); }
inline long long sizeIfAppending(int) { return -1; }  // ftell knows the end there
inline int openForWriting(const char* name) {
  return _open(name, _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
inline bool empty(int fd) { return _chsize_s(fd, 0) == 0; }
inline int fdOf(std::FILE* f) { return _fileno(f); }
inline int moveTo(int fd, int target) {
  if (fd == target) return 0;
  if (_dup2(fd, target) != 0) return -1;
  _close(fd);
  return 0;
}
inline void closeFd(int fd) { _close(fd); }
#else
// Only a regular file, whose device and inode say which it is, counts: a
// terminal or /dev/null may serve as input and output at once.
inline bool sameFile(int a, int b) {
  struct stat x, y;
  return fstat(a, &x) == 0 && fstat(b, &y) == 0 && S_ISREG(x.st_mode) && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}
inline bool isRegular(int fd) {
  struct stat s;
  return fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
}
inline bool cutTo(int fd, long long size) {
  return ftruncate(fd, static_cast<off_t>(size)) == 0 &&
         lseek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}
inline long long position(std::FILE* f) { return ftello(f); }
// Where an output opened for appending (`>>`) writes next: its end, whatever
// the descriptor's offset says.
inline long long sizeIfAppending(int fd) {
  struct stat s;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) == 0 || fstat(fd, &s) != 0) return -1;
  return s.st_size;
}
inline int openForWriting(const char* name) {
  return open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}
inline bool empty(int fd) { return !isRegular(fd) || ftruncate(fd, 0) == 0; }
inline int fdOf(std::FILE* f) { return fileno(f); }
inline int moveTo(int fd, int target) {
  if (fd == target) return 0;
  if (dup2(fd, target) != target) return -1;
  close(fd);
  return 0;
}
inline void closeFd(int fd) { close(fd); }
#endif

}  // namespace detail

// Whether two open streams are one regular file (a symlink or a hard link to
// it included). False when that cannot be told.
inline bool sameFile(std::FILE* a, std::FILE* b) {
  const int fa = detail::fdOf(a);
  const int fb = detail::fdOf(b);
  return fa >= 0 && fb >= 0 && detail::sameFile(fa, fb);
}

enum class Opened { kOk, kIsInput, kFailed };

// `freopen(name, "w", out)`, except that the file is emptied only once it is
// known not to be the file `in` reads: kIsInput leaves it as it was. kFailed
// leaves errno set.
inline Opened openOutput(const char* name, std::FILE* in, std::FILE* out) {
  const int fd = detail::openForWriting(name);
  if (fd < 0) return Opened::kFailed;
  const int inFd = detail::fdOf(in);
  if (inFd >= 0 && detail::sameFile(fd, inFd)) {
    detail::closeFd(fd);
    return Opened::kIsInput;
  }
  const int target = detail::fdOf(out);
  int saved = 0;
  if (!detail::empty(fd) || target < 0 || std::fflush(out) != 0 ||
      detail::moveTo(fd, target) != 0) {
    saved = errno;
    detail::closeFd(fd);
    errno = saved;
    return Opened::kFailed;
  }
  std::clearerr(out);
  return Opened::kOk;
}

// Lines written to a stream in flushed batches. After a failed write, the
// stream is cut back to the lines of the batches that succeeded, when it is a
// regular file; a pipe, a terminal or a device keeps whatever reached it.
class Lines {
 public:
  explicit Lines(std::FILE* out) : out_(out), fd_(detail::fdOf(out)) {
    if (fd_ < 0 || !detail::isRegular(fd_)) return;
    const long long end = detail::sizeIfAppending(fd_);
    start_ = end >= 0 ? end : detail::position(out);
  }

  // Writes `size` bytes holding `lines` whole lines and flushes them. On a
  // failure, the stream is cut back (see above) and nothing more is written.
  bool put(const char* data, std::size_t size, long long lines) {
    if (failed_) return false;
    errno = 0;
    if (std::fwrite(data, 1, size, out_) == size && std::fflush(out_) == 0) {
      bytes_ += static_cast<long long>(size);
      lines_ += lines;
      return true;
    }
    failed_ = true;
    error_ = errno;
    cut_ = start_ >= 0 && detail::cutTo(fd_, start_ + bytes_);
    return false;
  }

  long long written() const { return lines_; }  // whole lines in the output
  bool failed() const { return failed_; }
  // Whether the output holds exactly the lines written (after a failure).
  bool cut() const { return cut_; }
  const char* reason() const {
    return error_ != 0 ? std::strerror(error_) : "a write was cut short";
  }

  // The end of the message for a failed write: what the output holds, as
  // "the file holds the first 3 answers", or, when it could not be cut back,
  // that a part of the next may follow. `noun` and `nouns`: "answer(s)".
  std::string holds(const char* noun, const char* nouns) const {
    const std::string n = std::to_string(lines_);
    if (cut_) {
      if (lines_ == 0) return std::string("the file holds no ") + noun;
      return lines_ == 1 ? std::string("the file holds the first ") + noun
                         : "the file holds the first " + n + " " + nouns;
    }
    return n + " " + (lines_ == 1 ? noun + std::string(" was") : nouns + std::string(" were")) +
           " written whole before it; the output is not a regular file (a pipe or a device) "
           "and cannot be cut back, so a part of the next may follow";
  }

 private:
  std::FILE* out_;
  int fd_;
  long long start_ = -1;  // where the lines begin in a regular file; -1 elsewhere
  long long bytes_ = 0;
  long long lines_ = 0;
  bool failed_ = false;
  bool cut_ = false;
  int error_ = 0;
};

}  // namespace cli
