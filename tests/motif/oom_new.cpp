// SPDX-License-Identifier: MIT
// The global operator new of motif_oom_test: it throws std::bad_alloc once
// the allocations a test allows are used up. Kept in its own translation unit
// so that no call site sees both it and the matching delete.
#include <cstdlib>
#include <new>

namespace oom_testing {
long allowed = -1;
long made = 0;
}  // namespace oom_testing

void* operator new(std::size_t size) {
  if (oom_testing::allowed >= 0) {
    if (oom_testing::allowed == 0) throw std::bad_alloc();
    --oom_testing::allowed;
    ++oom_testing::made;
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
