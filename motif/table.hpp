// SPDX-License-Identifier: MIT
// motif's state table: row mask -> (best, ways), ordered by a B+ tree.
// Checked by tests/motif/{table,table_oom,dfs}_test.cpp and fuzz/motif_fuzz.cpp.
//
// Ordered by the mask as a signed int and walked in ascending order. A B+ tree keeps the order: its
// nodes hold sorted runs of masks, each with the index of its entry. The
// entries sit in one array in insertion order, which is the order in which
// every state of a row meets its fillings: an entry keeps its index while
// the table lives, the merges of a row sweep the array front to back, and
// only a new mask searches the tree.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "cli/memory.hpp"

namespace motif {

// A state: the best count and the way count (mod kMod) of one row mask.
using Entry = std::pair<int, int>;

class Table {
 public:
  using key_type = int;
  using mapped_type = Entry;
  using value_type = std::pair<const int, Entry>;
  using size_type = std::size_t;
  class iterator;
  using const_iterator = iterator;  // const tables are only read

  Table() = default;
  Table(const Table&) = delete;  // entries are known by their place in it
  Table& operator=(const Table&) = delete;
  ~Table() { clear(); }

  size_type size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  // Room for `count` entries, so that the entry array grows once.
  void reserve(size_type count) { values_.reserve(count); }
  // Removes every entry; the entry array keeps its capacity for the next row.
  void clear() noexcept;
  // clear(), the entry array's storage given back too.
  void release() noexcept {
    clear();
    std::vector<value_type>().swap(values_);
  }
  // Changes at every clear() of any table: while it stays the same, every
  // index the table gave out still names the entry it named.
  std::uint64_t generation() const { return generation_; }

  // The index of the entry of `key`, inserted as `init` when there is none,
  // and whether it is new. Leaves the table as it was if memory runs out.
  std::pair<std::uint32_t, bool> findOrInsert(int key, Entry init);
  value_type& entry(std::uint32_t index) { return values_[index]; }

  iterator begin();
  iterator end();
  iterator begin() const;
  iterator end() const;
  iterator find(int key);
  Entry& at(int key);  // std::out_of_range when there is none
  std::pair<iterator, bool> emplace(int key, Entry e);
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }
  friend bool operator==(const Table& a, const Table& b);

 private:
  // Each node has one slot more than it keeps, used while it splits; unused
  // key slots hold INT_MAX, so that a search counts over all of them.
  static constexpr int kLeafKeys = 30, kInnerKeys = 20;
  struct Leaf {
    int count;
    int keys[kLeafKeys + 1];
    std::uint32_t index[kLeafKeys + 1];
    Leaf* next;  // the leaf of the next larger keys
  };
  struct Inner {
    int count;                 // keys, and count + 1 children
    int keys[kInnerKeys + 1];  // keys[i]: the smallest key under child[i + 1]
    void* child[kInnerKeys + 2];
  };
  static int lower(const Leaf* leaf, int key) {  // keys below `key`
    int below = 0;
    for (int k : leaf->keys) below += k < key;
    return below;
  }
  static int childOf(const Inner* inner, int key) {
    int upto = 0;
    for (int k : inner->keys) upto += k <= key;
    return upto < inner->count ? upto : inner->count;  // the INT_MAX slots when key is INT_MAX
  }
  static void put(Leaf* leaf, int pos, int key, std::uint32_t index) {
    // Over all slots, as vector code rather than a short memmove call.
    for (int i = kLeafKeys; i > 0; --i) {
      leaf->keys[i] = i > pos ? leaf->keys[i - 1] : leaf->keys[i];
      leaf->index[i] = i > pos ? leaf->index[i - 1] : leaf->index[i];
    }
    leaf->keys[pos] = key;
    leaf->index[pos] = index;
    ++leaf->count;
  }
  static void freeNodes(void* node, int height) noexcept;
  void split(Leaf* leaf, int pos, int key, std::uint32_t index, Inner** path, int* slots);

  void* root_ = nullptr;
  int height_ = 0;  // inner levels above the leaves
  Leaf* first_ = nullptr;
  std::vector<value_type> values_;  // in insertion order
  std::uint64_t generation_ = nextGeneration();
  static std::uint64_t nextGeneration() {
    static std::uint64_t counter = 0;
    return ++counter;
  }
};

class Table::iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Table::value_type;
  using difference_type = std::ptrdiff_t;
  using pointer = value_type*;
  using reference = value_type&;

  iterator() = default;
  reference operator*() const { return values_[index()]; }
  pointer operator->() const { return &values_[index()]; }
  friend bool operator==(const iterator& a, const iterator& b) {
    return a.at_ == b.at_ && a.pos_ == b.pos_;
  }
  iterator& operator++() {
    if (++pos_ == at_->count) {
      at_ = at_->next;
      pos_ = 0;
      // The entries are not in key order: those of the next leaf are
      // fetched while this one is walked.
#if defined(__GNUC__)
      if (at_ != nullptr && at_->next != nullptr) {
        const Leaf* ahead = at_->next;
        __builtin_prefetch(ahead->next);
        for (int i = 0; i < ahead->count; ++i) __builtin_prefetch(values_ + ahead->index[i]);
      }
#endif
    }
    return *this;
  }

 private:
  using Place = const Leaf*;
  std::uint32_t index() const { return at_->index[pos_]; }
  friend class Table;
  iterator(value_type* values, Place at) : values_(values), at_(at) {}
  value_type* values_ = nullptr;
  Place at_{};
  int pos_ = 0;
};

inline Table::iterator Table::begin() { return iterator(values_.data(), first_); }
inline Table::iterator Table::end() { return iterator(values_.data(), nullptr); }

inline std::pair<std::uint32_t, bool> Table::findOrInsert(int key, Entry init) {
  Inner* path[16];  // the inner node at each level, and the child taken
  int slots[16];
  void* node = root_;
  for (int level = height_; level > 0; --level) {
    Inner* inner = static_cast<Inner*>(node);
    slots[level] = childOf(inner, key);
    path[level] = inner;
    node = inner->child[slots[level]];
  }
  Leaf* leaf = static_cast<Leaf*>(node);
  const int pos = leaf != nullptr ? lower(leaf, key) : 0;
  if (leaf != nullptr && pos < leaf->count && leaf->keys[pos] == key)
    return {leaf->index[pos], false};
  if (values_.size() >= UINT32_MAX) cli::memoryRanOut();
  const auto index = static_cast<std::uint32_t>(values_.size());
  values_.emplace_back(key, init);  // first, so that a failure leaves the tree as it was
  if (leaf != nullptr && leaf->count < kLeafKeys) {
    put(leaf, pos, key, index);
    return {index, true};
  }
  cli::undoOnThrow([&] { split(leaf, pos, key, index, path, slots); }, [&] { values_.pop_back(); });
  return {index, true};
}
inline Table::iterator Table::begin() const { return const_cast<Table*>(this)->begin(); }
inline Table::iterator Table::end() const { return const_cast<Table*>(this)->end(); }

}  // namespace motif
