// SPDX-License-Identifier: MIT
// What the programs do otherwise where a system lacks what Linux has.
//
// WebAssembly with WASI (wasm32-wasi) has no dup2 (a descriptor is moved
// onto another with fd_renumber), no signals, and a C++ library built
// without exceptions. There a failed allocation ends the run from the
// new-handler: the innermost guardMemory's report says where, as the catch
// of the other builds does, and its status ends the run at once. Every
// answer before it has been written and flushed, so the run keeps them as
// unwinding would; no destructor runs, since the objects may be mid-change.
//
// Checked by the platform check (scripts/platform-check wasm32), which runs
// the programs built for WASI under Node, memory running out included.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>

#if defined(__wasi__)
#include <unistd.h>
#include <wasi/libc.h>
#elif defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

// WASI's libc++ has no exceptions whatever the compiler is told; elsewhere
// a build without them (-fno-exceptions) takes the same path.
#if defined(__wasi__) || !defined(__cpp_exceptions)
#define SOLVERS_EXCEPTIONS 0
#else
#define SOLVERS_EXCEPTIONS 1
#endif

namespace cli::platform {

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
struct Report {
  int (*call)(const void* report);
  const void* report;
};
inline const Report* innermost = nullptr;
inline const char* program = "";
}  // namespace detail

// Memory has run out: std::bad_alloc where there are exceptions; else the
// innermost guard's report (or, outside every guard or within a report, a
// plain message) and the run's end with its status.
[[noreturn]] inline void memoryRanOut() {
#if SOLVERS_EXCEPTIONS
  throw std::bad_alloc();
#else
  const detail::Report* r = detail::innermost;
  detail::innermost = nullptr;
  int status = 1;
  if (r != nullptr)
    status = r->call(r->report);
  else
    std::fprintf(stderr, "%s: out of memory\n", detail::program);
  std::fflush(nullptr);
  std::_Exit(status);
#endif
}

// Called first by each main: without exceptions operator new would give a
// null pointer when memory runs out; the new-handler ends the run instead.
inline void onMemoryRanOut([[maybe_unused]] const char* program) {
#if !SOLVERS_EXCEPTIONS
  detail::program = program;
  std::set_new_handler([] { memoryRanOut(); });
#endif
}

// body(), and 0; when memory runs out inside it, report()'s status: returned
// here where exceptions unwind to it, else the run's (memoryRanOut).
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
  const detail::Report frame{[](const void* r) { return (*static_cast<const R*>(r))(); }, &report};
  const detail::Report* outer = detail::innermost;
  detail::innermost = &frame;
  body();
  detail::innermost = outer;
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

}  // namespace cli::platform
