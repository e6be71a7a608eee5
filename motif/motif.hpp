// Grid pattern solver: over all fillings of the "?" cells of a grid of "0",
// "1" and "?", the most occurrences of the 2-by-3 block (1 0 1 above 0 1 0)
// and how many fillings reach it, modulo 1000000007. A row-by-row programme
// over row masks kept in two ordered tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <utility>

namespace motif {

// The input file that main() opens and run()'s messages name.
inline constexpr const char* kInputName = "in.txt";

inline constexpr int kMod = 1000000007;
// Cells a row may have: the row buffer Map holds them and the ending zero.
inline constexpr int kMaxWidth = 30;

// Storage for the nodes of the two state tables. A node that a table
// releases is kept on a free list and handed to the next insertion, so
// emptying and refilling the tables at every row calls the general-purpose
// allocator only while the tables grow past their former peak. Storage comes
// in chunks of growing size and is returned by release() or at exit. Blocks
// of one size (the first one asked for, the tables' node size) are pooled;
// other sizes go to operator new. Under AddressSanitizer a block in the pool
// is poisoned, so a table node used after its release is still caught.
class NodePool {
 public:
  constexpr NodePool() = default;
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;
  ~NodePool() { release(); }

  void* allocate(std::size_t size) {
    if (size != size_) {
      if (size_ != 0 || size < sizeof(Free)) return ::operator new(size);
      size_ = size;
    }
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
    return p;
  }

  void deallocate(void* p, std::size_t size) noexcept {
    ++released_;
    if (size != size_) {
      ::operator delete(p);
      return;
    }
    --live_;
    Free* f = static_cast<Free*>(p);
    f->next = free_;
    free_ = f;
    poison(f, size_);
  }

  // Returns all storage to operator new. Only while no block is live (both
  // tables empty); otherwise it does nothing.
  void release() noexcept;

  std::size_t live() const { return live_; }          // blocks in use
  std::size_t capacity() const { return capacity_; }  // blocks the chunks hold
  // Blocks handed back so far, of any size. While it stays the same, every
  // table node that existed before is still in place.
  std::uint64_t released() const { return released_; }

 private:
  struct Free {
    Free* next;
  };
  struct Chunk {  // at the start of each chunk, before its blocks
    Chunk* next;
    std::size_t bytes;
  };
  void grow();
  static void poison(void* p, std::size_t bytes) noexcept;
  static void unpoison(void* p, std::size_t bytes) noexcept;

  std::size_t size_ = 0;  // the pooled block size, 0 until the first block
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

// Hands single nodes of a table to `pool`; arrays (never asked for by a
// std::map) to std::allocator.
template <class T>
struct NodeAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "the pool aligns blocks to max_align_t");

  NodeAllocator() noexcept = default;
  template <class U>
  NodeAllocator(const NodeAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count == 1) return static_cast<T*>(pool.allocate(sizeof(T)));
    return std::allocator<T>().allocate(count);
  }
  void deallocate(T* p, std::size_t count) noexcept {
    if (count == 1)
      pool.deallocate(p, sizeof(T));
    else
      std::allocator<T>().deallocate(p, count);
  }
  template <class U>
  bool operator==(const NodeAllocator<U>&) const noexcept {
    return true;
  }
};

// A state: the best count and the way count (mod kMod) of one row mask.
using Entry = std::pair<int, int>;
// A state table: row mask -> (best, ways), a balanced search tree iterated in
// ascending mask order, its nodes kept in `pool`.
using Table = std::map<int, Entry, std::less<int>, NodeAllocator<std::pair<const int, Entry>>>;

extern int n;                    // rows of the current test case
extern int m;                    // width of the current test case
extern char Map[kMaxWidth + 1];  // the current row's text and its ending zero
extern int s0;                   // mask of the state being expanded
extern int base;                 // its best count
extern int counter;              // its way count
extern Table hash[2];            // the only two tables
extern Table* src;               // table of the previous row
extern Table* des;               // table of the current row; dfs writes only here
extern int Case;                 // carried, never read or written

// Enumerates the fillings of Map's first m cells from `column` on
// (zero branch first) and merges each finished one, with found + base
// occurrences and counter ways, into *des. Call as dfs(0, 0, 0).
//
// Every state of a row yields the same masks in the same order, so each call
// remembers the entry that its k-th filling reached and the next call tries
// that entry first for its k-th filling. A remembered entry is used only when
// *des is the table it was taken from, no table node has been released since
// (pool.released()) and its mask is the filling's: emptying or switching the
// table, or changing Map, m or the starting column, costs searches, never a
// wrong merge. Nodes must never move from one table to the other (a swap or
// move of the tables themselves).
void dfs(int column, int mask, int found);

// One test case whose header is in n and m and whose width is at
// most kMaxWidth: reads the n row tokens from `in` into Map, expands them and
// leaves the last row's table in *des. Returns the number of rows whose read
// met the end of input: each of them is a row of Map's former text. (Once
// the input has ended, a table that is empty or that such a row leaves
// unchanged is final, and the remaining rows are not expanded.) A read error
// stops it at once, the stream's error indicator set: the rows from the one
// whose read failed on count as missing, and *des is not an answer. Lets
// std::bad_alloc through when the tables outgrow memory.
int solve(std::FILE* in);

// The answer over *des: the best count and the sum of its ways mod kMod.
Entry answer();

// Reads one row token into Map: its first kMaxWidth characters, the rest of a
// longer token being read and dropped. False (Map untouched) at end of input,
// or on a read error, ferror(in) telling which; a token that a read error
// cut off, even at the read that would have ended it, is a read error too.
bool readRow(std::FILE* in);

// Clears all state a run leaves behind, so that run() can be called again as
// in a fresh process; the pool's storage is returned too.
void reset();

// The whole program on open streams: test cases from `in` until its end, one
// flushed line per test case to `out`. On bad input (a header number outside
// int among it), a failed read of `in` (never taken for its end; no line is
// written for the test case it cut off), running out of memory or a failed
// write it writes one line to `err` (when not null) and returns 1; lines
// already written stay. Returns 0 otherwise.
int run(std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace motif
