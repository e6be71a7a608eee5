// SPDX-License-Identifier: MIT
// What the programs need of the processor and the operating system, in one
// place: the floating-point state their answers are computed in, a file size
// limit met as a failed write, a memory ceiling of their own, whether two
// open files are one, a descriptor moved onto another, and memory running out.
//
// WebAssembly with WASI (wasm32-wasi) has no signals, no setrlimit, no dup2
// (a descriptor is moved with fd_renumber) and a C++ library built without
// exceptions. There a failed allocation ends the run from the new-handler:
// the innermost guardMemory's report says where, as the catch of the other
// builds does, and its status ends the run at once. Every answer before it
// has been written and flushed, so the run keeps them as unwinding would; no
// destructor runs, since the objects may be mid-change.
//
// Checked by tests/cli/platform_test.cpp, tests/cli/cli_test.cpp,
// tests/platform (programs linked with start-up code that changes the state)
// and the platform check (the same under emulation, Windows under Wine, and
// the WASI build under Node, memory running out included).
#pragma once

#include <cerrno>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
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
#include <sys/stat.h>
#include <unistd.h>
#if defined(__wasi__)
#include <wasi/libc.h>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif
#endif

// WASI's libc++ has no exceptions whatever the compiler is told; elsewhere
// a build without them (-fno-exceptions) takes the same path.
#if defined(__wasi__) || !defined(__cpp_exceptions)
#define SOLVERS_EXCEPTIONS 0
#else
#define SOLVERS_EXCEPTIONS 1
#endif

namespace platform {

// The state of x87's default control word, whatever start-up code the
// program was linked with (-mpc32 and -mpc64 lower the x87 precision;
// fast-math's start-up object sets flush-to-zero): round to nearest, every
// exception masked, no flush-to-zero, and on x86 the x87 unit at its 64-bit
// significand. <cfenv> sets what it can; the bits it has no name for are the
// processor's own.
inline void setFloatingPoint() {
  std::fenv_t held;
  std::feholdexcept(&held);  // every exception masked (non-stop), flags clear
  std::fesetround(FE_TONEAREST);
#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
  std::uint16_t cw;  // x87 precision control, bits 8-9: 3 is the 64-bit significand
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  cw = static_cast<std::uint16_t>(cw | 0x0300u);
  __asm__ volatile("fldcw %0" : : "m"(cw));
#if defined(__x86_64__) || defined(__SSE__) || defined(SOLVERS_SSE2_BY_PRAGMA)
  std::uint32_t csr;  // SSE: flush-to-zero (bit 15) and denormals-are-zero (bit 6) off
  __asm__ volatile("stmxcsr %0" : "=m"(csr));
  csr &= ~std::uint32_t{0x8040};
  __asm__ volatile("ldmxcsr %0" : : "m"(csr));
#endif
#elif defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
#error "set the x87 precision control and the SSE control for this compiler"
#elif defined(__aarch64__)
  std::uint64_t fpcr;  // FIZ (0), AH (1), FZ16 (19), FZ (24) and default NaN (25) off
  __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
  fpcr &= ~std::uint64_t{0x03080003};
  __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
#elif defined(__arm__) && defined(__ARM_FP)
  std::uint32_t fpscr;  // flush-to-zero (24) and default NaN (25) off
  __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
  fpscr &= ~std::uint32_t{0x03000000};
  __asm__ volatile("vmsr fpscr, %0" : : "r"(fpscr));
#elif defined(__powerpc__) || defined(__powerpc64__)
  __asm__ volatile("mtfsb0 29");  // FPSCR's non-IEEE mode (flush to zero) off
#endif
  // s390x, riscv64 and wasm have no flush-to-zero mode.
}

// A write beyond a file size limit (ulimit -f) fails with EFBIG, said in the
// program's message, instead of ending the process by a signal mid-line.
inline void ignoreFileSizeSignal() {
#if defined(SIGXFSZ)
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Under overcommit an allocation beyond the machine succeeds, and the
// kernel's out-of-memory killer ends the process later without a word. With
// no limit of the user's, allocations are held to the physical memory, so
// that the program fails one and says so. Not under AddressSanitizer, whose
// shadow would count.
inline void limitMemory() {
#if (defined(__unix__) || defined(__APPLE__)) && defined(RLIMIT_DATA) && \
    defined(_SC_PHYS_PAGES) && !defined(__SANITIZE_ADDRESS__)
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

#if defined(_WIN32)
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
#else
// Only a regular file counts: a terminal may be input and output at once.
inline bool sameFile(int a, int b) {
  struct stat x, y;
  return fstat(a, &x) == 0 && fstat(b, &y) == 0 && S_ISREG(x.st_mode) && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}
#endif

// `to` now refers to what `fd` did, and `fd` is closed; false, with errno
// set, when that failed.
inline bool moveDescriptor(int fd, int to) {
#if defined(__wasi__)
  if (__wasilibc_fd_renumber(fd, to) == 0) return true;
#else
  if (dup2(fd, to) >= 0) {
    close(fd);
    return true;
  }
#endif
  const int saved = errno;
  close(fd);
  errno = saved;
  return false;
}

namespace detail {
struct Frame {
  int (*call)(const void* report);
  const void* report;
  const Frame* outer;
};
inline const Frame* innermost = nullptr;
}  // namespace detail

// An allocation has failed for good: std::bad_alloc where there are
// exceptions; else the innermost guard's report and the run's end with its
// status. A failure within a report goes to the guard around it, as an
// exception thrown from a catch would.
[[noreturn]] inline void allocationFailed() {
#if SOLVERS_EXCEPTIONS
  throw std::bad_alloc();
#else
  const detail::Frame* f = detail::innermost;
  if (f == nullptr) {  // outside every guard: each main's run is inside one
    std::fputs("out of memory\n", stderr);
    std::_Exit(1);
  }
  detail::innermost = f->outer;
  const int status = f->call(f->report);
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}

// Memory has run out where no operator new said so (a malloc, a count beyond
// its type): as operator new does, the new-handler first (the program's gives
// back the memory it kept back, for the message), then allocationFailed().
[[noreturn]] inline void memoryRanOut() {
  if (const std::new_handler handler = std::get_new_handler()) handler();
  allocationFailed();
}

// body(), and 0; when memory runs out inside it, report()'s status: returned
// here where exceptions unwind to it, else the run's (allocationFailed).
template <class Body, class Report>
int guardMemory(Body&& body, Report&& report) {
#if SOLVERS_EXCEPTIONS
  try {
    body();
  } catch (const std::bad_alloc&) {
    return report();
  }
#else
  using R = std::remove_reference_t<Report>;
  const detail::Frame frame{[](const void* r) { return (*static_cast<const R*>(r))(); }, &report,
                            detail::innermost};
  detail::innermost = &frame;
  body();
  detail::innermost = frame.outer;
#endif
  return 0;
}

// body(); where there are exceptions, undo() when it throws, and the same
// exception on. Without them a failure ends the run: nothing to undo.
template <class Body, class Undo>
void undoOnThrow(Body&& body, [[maybe_unused]] Undo&& undo) {
#if SOLVERS_EXCEPTIONS
  try {
    body();
  } catch (...) {
    undo();
    throw;
  }
#else
  body();
#endif
}

}  // namespace platform
