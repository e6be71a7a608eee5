// Storage for the nodes of motif's two state tables. A node that a table
// releases is kept on a free list and handed to the next insertion, so
// emptying and refilling the tables at every row calls the general-purpose
// allocator only while the tables grow past their former peak. Storage comes
// in chunks of growing size and is returned by release() or at exit. Every
// block has one size, fixed by the first request (a table node). Under
// AddressSanitizer a block in the pool is poisoned, so a table node used
// after its release is still caught.
//
// Checked by tests/motif/{pool,dfs}_test.cpp and fuzz/motif_fuzz.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace motif {

class NodePool {
 public:
  constexpr NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() { release(); }

  // A block of `size` bytes: the size of the first request, and at least a
  // pointer's; another size throws std::bad_alloc.
  void* allocate(std::size_t size) {
    if (size != size_) {
      if (size_ != 0 || size < sizeof(Free)) throw std::bad_alloc();
      size_ = size;
    }
#ifdef MOTIF_WITHOUT_POOL  // defined only by a benchmark build, to measure what the pool gains
    void* p = ::operator new(size);
    ++live_;
#else
    // Grown first, so that a failed allocation leaves the counts as they were.
    if (free_ == nullptr && end_ - next_ < static_cast<std::ptrdiff_t>(size_)) grow();
    ++live_;
    if (free_ != nullptr) {
      Free* f = free_;
      unpoison(f, size_);
      free_ = f->next;
      return f;
    }
    void* p = next_;
    next_ += size_;
    unpoison(p, size_);
#endif
    return p;
  }

  void deallocate(void* p) noexcept {
    ++released_;
    --live_;
#ifdef MOTIF_WITHOUT_POOL
    ::operator delete(p);
#else
    Free* f = static_cast<Free*>(p);
    f->next = free_;
    free_ = f;
    poison(f, size_);
#endif
  }

  // Returns all storage to operator new. Only while no block is live (both
  // tables empty); otherwise it does nothing.
  void release() noexcept;

  std::size_t live() const { return live_; }          // blocks in use
  std::size_t capacity() const { return capacity_; }  // blocks the chunks hold
  // Blocks handed back so far. While it stays the same, every table node
  // that existed before is still in place.
  std::uint64_t released() const { return released_; }

 private:
  struct Free {
    Free* next;
  };
  // At the start of each chunk, before its blocks: aligned (and so sized) to
  // max_align_t, so that the blocks after it are too.
  struct alignas(std::max_align_t) Chunk {
    Chunk* next;
    std::size_t bytes;
  };
  void grow();
  static void poison(void* p, std::size_t bytes) noexcept;
  static void unpoison(void* p, std::size_t bytes) noexcept;

  std::size_t size_ = 0;  // the block size, 0 until the first block
  Free* free_ = nullptr;
  char* next_ = nullptr;  // unused part of the newest chunk
  char* end_ = nullptr;
  Chunk* chunks_ = nullptr;
  std::size_t live_ = 0;
  std::size_t capacity_ = 0;
  std::uint64_t released_ = 0;
};

// The one pool of both tables.
extern NodePool pool;

// Hands the nodes of a table, one at a time, to `pool` (a std::map asks for
// nothing else).
template <class T>
struct NodeAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "the pool aligns blocks to max_align_t");

  NodeAllocator() noexcept = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count != 1) throw std::bad_alloc();
    return static_cast<T*>(pool.allocate(sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { pool.deallocate(p); }
  template <class U>
  bool operator==(const NodeAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace motif
