// SPDX-License-Identifier: MIT
// What the programs need of the processor and the operating system, in one
// place: the floating-point state their answers are computed in, a file size
// limit met as a failed write, a memory ceiling of their own, and whether two
// open files are one.
//
// Checked by tests/cli/platform_test.cpp, tests/cli/cli_test.cpp,
// tests/platform (programs linked with start-up code that changes the state)
// and the platform check (the same under emulation, and Windows under Wine).
#pragma once

#include <cfenv>
#include <cstdint>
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
#include <sys/stat.h>
#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#include <unistd.h>
#endif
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

}  // namespace platform
