#include "motif/pool.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace motif {

// Constant-initialised, so it is in place before the tables are constructed
// and is destroyed after them, when they have returned their nodes.
constinit NodePool pool;

void NodePool::grow() {
  // Chunks of 256 blocks at first, doubling up to 65536 blocks.
  const std::size_t blocks = capacity_ < 256 ? 256 : capacity_ < 65536 ? capacity_ : 65536;
  const std::size_t bytes = sizeof(Chunk) + blocks * size_;
  static_assert(sizeof(Chunk) % alignof(std::max_align_t) == 0);
  static_assert(alignof(std::max_align_t) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                "operator new must align a chunk for its header");
  auto* c = static_cast<Chunk*>(::operator new(bytes));
  c->next = chunks_;
  c->bytes = bytes;
  chunks_ = c;
  next_ = reinterpret_cast<char*>(c) + sizeof(Chunk);
  end_ = reinterpret_cast<char*>(c) + bytes;
  capacity_ += blocks;
  poison(next_, blocks * size_);
}

void NodePool::release() noexcept {
  if (live_ != 0) return;
  while (chunks_ != nullptr) {
    Chunk* c = chunks_;
    chunks_ = c->next;
    unpoison(c, c->bytes);
    ::operator delete(c);
  }
  free_ = nullptr;
  next_ = end_ = nullptr;
  capacity_ = 0;
}

void NodePool::poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(p, bytes);
#endif
}

void NodePool::unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#endif
}

}  // namespace motif
