// motif's state table: row mask -> (best, ways), ordered by the mask as a
// signed int and walked in ascending order. The order is kept by a B+ tree
// whose nodes (in `pool`) hold sorted runs of masks; the entries themselves
// sit in one array in the order they were inserted, which is the order in
// which every state of a row meets its fillings. So an entry never moves
// while the table lives (dfs keeps its index), the merges of a row sweep the
// array front to back, and only the tree is searched, once per new mask.
//
// Checked by tests/motif/{table,pool,dfs}_test.cpp and fuzz/motif_fuzz.cpp.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "motif/pool.hpp"

#ifdef MOTIF_WITHOUT_BTREE  // defined only by a benchmark build, to measure the gain
#include <functional>
#include <map>
#endif

namespace motif {

// A state: the best count and the way count (mod kMod) of one row mask.
using Entry = std::pair<int, int>;

class Table {
 public:
  using key_type = int;
  using mapped_type = Entry;
  using value_type = std::pair<const int, Entry>;
  using size_type = std::size_t;

  template <bool Const>
  class Iter;
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  Table() = default;
  // Entries are known by their place in this table: it is never copied or moved.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { clear(); }

  size_type size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }

  // Room for `count` entries in all, so that the entry array grows once.
  void reserve(size_type count) { values_.reserve(count); }

  // Removes every entry; the tree's nodes go back to the pool, the entry
  // array keeps its capacity for the next row.
  void clear() noexcept;

  // clear(), and the entry array's storage given back too.
  void release() noexcept {
    clear();
    std::vector<value_type>().swap(values_);
  }

  // Changes at every clear() of any table: while a table's generation stays
  // the same, every index it gave out still names the entry it named.
  std::uint64_t generation() const { return generation_; }

  // The entry of `key`, inserted with `init` when there is none: its index
  // and whether it is new. Strong guarantee when memory runs out.
  std::pair<std::uint32_t, bool> findOrInsert(int key, Entry init);

  // The entry of an index that findOrInsert() gave.
  value_type& entry(std::uint32_t index) { return values_[index]; }
  const value_type& entry(std::uint32_t index) const { return values_[index]; }
  // The entry of `key`; std::out_of_range when there is none.
  Entry& at(int key);
  const Entry& at(int key) const { return const_cast<Table*>(this)->at(key); }

  iterator begin();
  iterator end();
  const_iterator begin() const;
  const_iterator end() const;
  iterator find(int key);

  std::pair<iterator, bool> try_emplace(int key, int best, int ways);
  std::pair<iterator, bool> emplace(int key, Entry e);
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) emplace(first->first, first->second);
  }
  Entry& operator[](int key) { return values_[findOrInsert(key, Entry{0, 0}).first].second; }

  friend bool operator==(const Table& a, const Table& b);

 private:
#ifdef MOTIF_WITHOUT_BTREE
  using Index = std::map<int, std::uint32_t, std::less<int>,
                         NodeAllocator<std::pair<const int, std::uint32_t>>>;
  Index index_;
#else
  static constexpr int kLeafKeys = 30;
  static constexpr int kInnerKeys = 20;
  // Unused key slots hold INT_MAX, so that a search can count over all of them.
  struct Leaf {
    int count;
    int keys[kLeafKeys];
    std::uint32_t index[kLeafKeys];
    Leaf* next;  // the leaf of the next larger keys
  };
  struct Inner {
    int count;             // keys; count + 1 children
    int keys[kInnerKeys];  // keys[i]: the smallest key under child[i + 1]
    void* child[kInnerKeys + 1];
  };
  static_assert(sizeof(Leaf) == sizeof(Inner), "the pool serves one block size");

  static int lower(const Leaf* leaf, int key) {  // keys below `key`
    int below = 0;
    for (int i = 0; i < kLeafKeys; ++i) below += leaf->keys[i] < key;
    return below;
  }
  static int childOf(const Inner* inner, int key) {  // separators up to `key`
    int upto = 0;
    for (int i = 0; i < kInnerKeys; ++i) upto += inner->keys[i] <= key;
    return upto < inner->count ? upto : inner->count;  // INT_MAX slots when key is INT_MAX
  }
  static void freeNodes(void* node, int height) noexcept;
  std::uint32_t insertSplitting(Leaf* leaf, int pos, int key, std::uint32_t index, Inner** path,
                                int* slots);

  void* root_ = nullptr;
  int height_ = 0;  // inner levels above the leaves
  Leaf* first_ = nullptr;
#endif
  std::vector<value_type> values_;  // in insertion order
  std::uint64_t generation_ = nextGeneration();

  static std::uint64_t nextGeneration() {
    static std::uint64_t counter = 0;
    return ++counter;
  }
};

template <bool Const>
class Table::Iter {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Table::value_type;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<Const, const value_type*, value_type*>;
  using reference = std::conditional_t<Const, const value_type&, value_type&>;

  Iter() = default;
  template <bool C = Const, class = std::enable_if_t<C>>
  Iter(const Iter<false>& o) : values_(o.values_), at_(o.at_), pos_(o.pos_) {}

  reference operator*() const { return values_[index()]; }
  pointer operator->() const { return &values_[index()]; }
  Iter& operator++() {
#ifdef MOTIF_WITHOUT_BTREE
    ++at_;
#else
    if (++pos_ == at_->count) {
      at_ = at_->next;
      pos_ = 0;
      if (at_ != nullptr) ahead(at_->next);
    }
#endif
    return *this;
  }
  Iter operator++(int) {
    Iter old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const Iter& a, const Iter& b) {
    return a.at_ == b.at_ && a.pos_ == b.pos_;
  }

 private:
  friend class Table;
  friend class Iter<!Const>;
#ifdef MOTIF_WITHOUT_BTREE
  using Place = Index::const_iterator;
  std::uint32_t index() const { return at_->second; }
#else
  using Place = const Leaf*;
  std::uint32_t index() const { return at_->index[pos_]; }
#endif
  Iter(pointer values, Place at, int pos) : values_(values), at_(at), pos_(pos) {}
#ifndef MOTIF_WITHOUT_BTREE
  // The entries are in insertion order, not in key order: while one leaf is
  // walked, those of the next one and the leaf after it are fetched.
  void ahead(const Leaf* leaf) const {
#if defined(__GNUC__)
    if (leaf == nullptr) return;
    __builtin_prefetch(leaf->next);
    for (int i = 0; i < leaf->count; ++i) __builtin_prefetch(values_ + leaf->index[i]);
#else
    (void)leaf;
#endif
  }
#endif
  pointer values_ = nullptr;
  Place at_{};
  int pos_ = 0;
};

inline Table::iterator Table::begin() {
#ifdef MOTIF_WITHOUT_BTREE
  return iterator(values_.data(), index_.begin(), 0);
#else
  return iterator(values_.data(), first_, 0);
#endif
}
inline Table::iterator Table::end() {
#ifdef MOTIF_WITHOUT_BTREE
  return iterator(values_.data(), index_.end(), 0);
#else
  return iterator(values_.data(), nullptr, 0);
#endif
}
inline Table::const_iterator Table::begin() const { return const_cast<Table*>(this)->begin(); }
inline Table::const_iterator Table::end() const { return const_cast<Table*>(this)->end(); }

#ifndef MOTIF_WITHOUT_BTREE
inline std::pair<std::uint32_t, bool> Table::findOrInsert(int key, Entry init) {
  Inner* path[16];
  int slots[16];
  void* node = root_;
  for (int level = height_; level > 0; --level) {
    Inner* inner = static_cast<Inner*>(node);
    const int c = childOf(inner, key);
    path[level] = inner;
    slots[level] = c;
    node = inner->child[c];
  }
  Leaf* leaf = static_cast<Leaf*>(node);
  int pos = 0;
  if (leaf != nullptr) {
    pos = lower(leaf, key);
    if (pos < leaf->count && leaf->keys[pos] == key) return {leaf->index[pos], false};
  }
  if (values_.size() >= UINT32_MAX) throw std::bad_alloc();
  const auto index = static_cast<std::uint32_t>(values_.size());
  values_.emplace_back(key, init);  // first, so that a failure leaves the tree as it was
  if (leaf != nullptr && leaf->count < kLeafKeys) {
    for (int i = leaf->count; i > pos; --i) {
      leaf->keys[i] = leaf->keys[i - 1];
      leaf->index[i] = leaf->index[i - 1];
    }
    leaf->keys[pos] = key;
    leaf->index[pos] = index;
    ++leaf->count;
    return {index, true};
  }
  try {
    insertSplitting(leaf, pos, key, index, path, slots);
  } catch (...) {
    values_.pop_back();
    throw;
  }
  return {index, true};
}
#endif

}  // namespace motif
