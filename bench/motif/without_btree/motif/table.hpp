// SPDX-License-Identifier: MIT
// motif's state table without the B+ tree: std::map orders the masks, for motif_bench.
// Stands in for motif/table.hpp in motif_bench_without_btree (bench/motif/CMakeLists.txt),
// with what motif_core uses of it: the entries stay in one array in insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace motif {

using Entry = std::pair<int, int>;

// Keeps each entry once in an array and finds it through a map from key to array position, so
// iteration runs in ascending key order while the positions returned by findOrInsert follow
// insertion order. Both containers grow together in findOrInsert and empty together in clear,
// which also draws a new generation number. Entries cannot be erased singly, so a position stays
// valid until clear or release.
class Table {
 public:
  using value_type = std::pair<const int, Entry>;
  using size_type = std::size_t;

  // Holds a raw pointer to the array, so an insertion that reallocates values_ leaves earlier
  // iterators dangling.
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Table::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type*;
    using reference = value_type&;

    iterator() = default;
    reference operator*() const { return values_[at_->second]; }
    pointer operator->() const { return &values_[at_->second]; }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }

   private:
    friend class Table;
    iterator(value_type* values, std::map<int, std::uint32_t>::const_iterator at)
        : values_(values), at_(at) {}
    value_type* values_ = nullptr;
    std::map<int, std::uint32_t>::const_iterator at_{};
  };

  Table() = default;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  size_type size() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void reserve(size_type count) { values_.reserve(count); }
  void clear() noexcept;
  void release() noexcept {
    clear();
    // clear() keeps the vector's capacity; swapping with an empty temporary hands the memory back.
    std::vector<value_type>().swap(values_);
  }
  std::uint64_t generation() const { return generation_; }

  std::pair<std::uint32_t, bool> findOrInsert(int key, Entry init);
  value_type& entry(std::uint32_t index) { return values_[index]; }

  iterator begin() const {
    return iterator(const_cast<value_type*>(values_.data()), index_.begin());
  }
  iterator end() const { return iterator(const_cast<value_type*>(values_.data()), index_.end()); }
  std::pair<iterator, bool> emplace(int key, Entry e) {
    // The insertion may move the array, so values_.data() is read only after it.
    const bool inserted = findOrInsert(key, e).second;
    return {iterator(values_.data(), index_.find(key)), inserted};
  }
  friend bool operator==(const Table& a, const Table& b);

 private:
  std::map<int, std::uint32_t> index_;
  std::vector<value_type> values_;  // in insertion order
  std::uint64_t generation_ = nextGeneration();
  static std::uint64_t nextGeneration() {
    static std::uint64_t counter = 0;
    // The counter is shared by all tables and incremented before use, so numbering starts at 1.
    return ++counter;
  }
};

}  // namespace motif
