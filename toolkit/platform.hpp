// SPDX-License-Identifier: MIT
// OS: every difference between the operating systems the programs run on, in one place.
// Checked by tests/toolkit/reader_test.cpp, tests/cli/cli_test.cpp, each program's
// failed-write and memory tests, and the platform check (Windows under Wine, WASI under Node).
//
// Streams (the programs are single-threaded, so no stream's lock is taken):
//   getByte(in), failed(f)  getc and ferror, unlocked: getc_unlocked and
//                           ferror_unlocked where POSIX has them, _getc_nolock
//                           and ferror on Windows, whose C library has no
//                           unlocked ferror.
//   binaryMode(f)           the stream passes bytes unchanged: on Windows no
//                           CR added before each LF written, nor input ended
//                           at a 0x1A byte; elsewhere text and binary are the
//                           same. Called before the first byte passes; a
//                           stream that cannot take the mode (no descriptor)
//                           fails at its first read or write, checked there.
// Descriptors:
//   read(fd, dst, cap)      up to cap bytes as they come, retried when a
//                           signal interrupts: the count, 0 at the end, -1
//                           with errno set.
//   create(name)            opened for writing, created if missing, not
//                           emptied (that waits until it is known not to be
//                           the input); -1 with errno set.
//   close(fd)               closed, errno left as it was.
//   moveDescriptor(fd, to)  `to` now refers to what `fd` did, and `fd` is
//                           closed; false, with errno set, when that failed.
//                           WASI has no dup2: fd_renumber does it.
//   sameFile(a, b)          two descriptors are one regular file, through a
//                           link or not (a terminal may be input and output
//                           at once).
// Regular files:
//   regular(fd)             the descriptor is a regular file.
//   cutTo(fd, n)            the file cut to n bytes, the offset at its end.
//   offset(fd, f)           where the stream's next write lands: the end of a
//                           file opened for appending (`>>`), whatever the
//                           offset says, else the stream's position.
// The process:
//   ignoreFileSizeSignal()  a write beyond a file size limit (ulimit -f)
//                           fails with EFBIG, said in the program's message,
//                           instead of ending the process by a signal
//                           mid-line. WASI has no signals.
//   limitMemory()           a memory ceiling of the program's own (below).
//   SOLVERS_EXCEPTIONS      0 where the C++ library has no exceptions:
//                           WASI's has none whatever the compiler is told;
//                           elsewhere a build without them (-fno-exceptions)
//                           is the same. What then happens when memory runs
//                           out is the programs' (cli/memory.hpp).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#if !defined(__wasi__)  // WASI has no signals
#include <csignal>
#endif

#if defined(_WIN32)
#include <io.h>
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef near  // empty macros of 16-bit Windows that would swallow names
#undef far
#else
#include <unistd.h>
#if defined(__wasi__)
#include <wasi/libc.h>
#elif defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif
#endif

#if defined(__wasi__) || !defined(__cpp_exceptions)
#define SOLVERS_EXCEPTIONS 0
#else
#define SOLVERS_EXCEPTIONS 1
#endif

namespace OS {

inline void close(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

inline bool moveDescriptor(int fd, int to) {
#if defined(__wasi__)
  if (__wasilibc_fd_renumber(fd, to) == 0) return true;
#else
  if (dup2(fd, to) >= 0) {
    ::close(fd);
    return true;
  }
#endif
  close(fd);
  return false;
}

// Windows, by the C runtime's own names, and POSIX (WASI among them).
#if defined(_WIN32)
inline int getByte(std::FILE* in) { return _getc_nolock(in); }
inline bool failed(std::FILE* f) { return std::ferror(f) != 0; }
inline void binaryMode(std::FILE* f) { _setmode(_fileno(f), _O_BINARY); }

// At most 1 GiB a call: the count is an unsigned int.
inline long read(int fd, char* dst, std::size_t cap) {
  long n;
  do n = _read(fd, dst, static_cast<unsigned>(cap < 1u << 30 ? cap : 1u << 30));
  while (n < 0 && errno == EINTR);
  return n;
}

inline int create(const char* name) {
  return _open(name, _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}

// A disk file is its volume and file ID (st_ino means nothing on Windows).
// Wine's inherited standard handles give the ID without the volume (0), and
// no file index: the ID alone tells them apart then, and a disk file whose
// identity cannot be read at all is taken for the same, refused rather than
// written over.
inline bool sameFile(int a, int b) {
  const auto ha = reinterpret_cast<HANDLE>(_get_osfhandle(a));
  const auto hb = reinterpret_cast<HANDLE>(_get_osfhandle(b));
  if (GetFileType(ha) != FILE_TYPE_DISK || GetFileType(hb) != FILE_TYPE_DISK) return false;
  FILE_ID_INFO x, y;
  if (GetFileInformationByHandleEx(ha, FileIdInfo, &x, sizeof x) &&
      GetFileInformationByHandleEx(hb, FileIdInfo, &y, sizeof y))
    return (x.VolumeSerialNumber == 0 || y.VolumeSerialNumber == 0 ||
            x.VolumeSerialNumber == y.VolumeSerialNumber) &&
           std::memcmp(&x.FileId, &y.FileId, sizeof x.FileId) == 0;
  BY_HANDLE_FILE_INFORMATION p, q;  // before Windows 8
  if (GetFileInformationByHandle(ha, &p) && GetFileInformationByHandle(hb, &q))
    return p.dwVolumeSerialNumber == q.dwVolumeSerialNumber &&
           p.nFileIndexHigh == q.nFileIndexHigh && p.nFileIndexLow == q.nFileIndexLow;
  return true;
}

inline bool regular(int fd) {
  struct _stat64 s;
  return _fstat64(fd, &s) == 0 && (s.st_mode & _S_IFMT) == _S_IFREG;
}
inline bool cutTo(int fd, long long n) {
  return _chsize_s(fd, n) == 0 && _lseeki64(fd, n, SEEK_SET) == n;
}
inline long long offset(int, std::FILE* f) { return _ftelli64(f); }
#else   // POSIX
inline int getByte(std::FILE* in) { return getc_unlocked(in); }
inline bool failed(std::FILE* f) { return ferror_unlocked(f) != 0; }
inline void binaryMode(std::FILE*) {}

inline long read(int fd, char* dst, std::size_t cap) {
  long n;
  do n = static_cast<long>(::read(fd, dst, cap));
  while (n < 0 && errno == EINTR);
  return n;
}

inline int create(const char* name) { return open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666); }

inline bool sameFile(int a, int b) {
  struct stat x, y;
  return fstat(a, &x) == 0 && fstat(b, &y) == 0 && S_ISREG(x.st_mode) && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

inline bool regular(int fd) {
  struct stat s;
  return fstat(fd, &s) == 0 && S_ISREG(s.st_mode);
}
inline bool cutTo(int fd, long long n) {
  return ftruncate(fd, static_cast<off_t>(n)) == 0 &&
         lseek(fd, static_cast<off_t>(n), SEEK_SET) == static_cast<off_t>(n);
}
inline long long offset(int fd, std::FILE* f) {
  struct stat s;
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && (flags & O_APPEND) != 0 && fstat(fd, &s) == 0) return s.st_size;
  return ftello(f);
}
#endif  // POSIX

inline void ignoreFileSizeSignal() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Under overcommit an allocation beyond the machine succeeds, and the
// kernel's out-of-memory killer ends the process later without a word. With
// no limit of the user's, allocations are held to the physical memory, so
// that the program fails one and says so. Only where <sys/resource.h> is
// included above (Unix systems), and not under AddressSanitizer, whose
// shadow would count.
inline void limitMemory() {
#if defined(RLIMIT_DATA) && defined(_SC_PHYS_PAGES) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return;
#endif
#endif
  rlimit data{}, space{};
  if (getrlimit(RLIMIT_DATA, &data) != 0 || getrlimit(RLIMIT_AS, &space) != 0) return;
  if (data.rlim_cur != RLIM_INFINITY || space.rlim_cur != RLIM_INFINITY) return;
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return;
  const auto physical = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
  // Beyond what rlim_t holds (32-bit systems) the address space is the bound.
  if (physical >= static_cast<std::uint64_t>(static_cast<rlim_t>(-1))) return;
  data.rlim_cur =
      static_cast<rlim_t>(physical) < data.rlim_max ? static_cast<rlim_t>(physical) : data.rlim_max;
  setrlimit(RLIMIT_DATA, &data);
#endif
}

}  // namespace OS
