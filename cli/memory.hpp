// SPDX-License-Identifier: MIT
// Memory running out, said where it happens, with exceptions or without.
// Checked by tests/cli/cli_test.cpp, tests/{vision,motif}/program_test.cpp,
// tests/motif/{oom,table_oom}_test.cpp, tests/conic/memory_test.cpp and the
// platform check (the WASI build under Node, memory running out included).
//
// Where the C++ library has no exceptions (SOLVERS_EXCEPTIONS in
// toolkit/platform.hpp: WASI, or -fno-exceptions) a failed allocation ends
// the run from the new-handler: the innermost guardMemory's report says
// where, as the catch of the other builds does, and its status ends the run
// at once. Every answer before it has been written and flushed, so the run
// keeps them as unwinding would; no destructor runs, since the objects may be
// mid-change.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "toolkit/platform.hpp"

namespace cli {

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

}  // namespace cli
