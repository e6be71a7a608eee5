// SPDX-License-Identifier: MIT
// motif's state table: the B+ tree's lookups, splits and release.
// Checked by tests/motif/{table,table_oom,dfs}_test.cpp and fuzz/motif_fuzz.cpp.
#include "motif/table.hpp"

#include <algorithm>
#include <cstdlib>

namespace motif {

Entry& Table::at(int key) {
  const iterator it = find(key);
#if SOLVERS_EXCEPTIONS
  if (it == end()) throw std::out_of_range("motif::Table::at: no such mask");
#else
  if (it == end()) std::abort();
#endif
  return it->second;
}

std::pair<Table::iterator, bool> Table::emplace(int key, Entry e) {
  const bool inserted = findOrInsert(key, e).second;
  // Searches again because a split may have moved the key to another leaf, and the entry array may
  // have been reallocated.
  return {find(key), inserted};
}

bool operator==(const Table& a, const Table& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Nodes carry no type tag, so the height alone tells an Inner (above 0) from a Leaf (0).
void Table::freeNodes(void* node, int height) noexcept {
  if (height > 0)
    for (int i = 0; i <= static_cast<Inner*>(node)->count; ++i)
      freeNodes(static_cast<Inner*>(node)->child[i], height - 1);
  ::operator delete(node);
}

void Table::clear() noexcept {
  if (root_ != nullptr) freeNodes(root_, height_);
  root_ = first_ = nullptr;
  height_ = 0;
  values_.clear();
  generation_ = nextGeneration();
}

Table::iterator Table::find(int key) {
  const void* node = root_;
  for (int level = height_; level > 0; --level)
    node = static_cast<const Inner*>(node)->child[childOf(static_cast<const Inner*>(node), key)];
  const Leaf* leaf = static_cast<const Leaf*>(node);
  const int pos = leaf != nullptr ? lower(leaf, key) : 0;
  // Searching for INT_MAX can stop at an unused slot that holds the same value; the test against
  // count rejects it.
  if (leaf == nullptr || pos == leaf->count || leaf->keys[pos] != key) return end();
  iterator it(values_.data(), leaf);
  it.pos_ = pos;
  return it;
}

// Inserts (key, index) at `pos` of a full leaf, or into an empty tree, and
// splits the leaf and its full ancestors (path, with the child slots taken).
// Every node it needs is allocated before anything changes.
void Table::split(Leaf* leaf, int pos, int key, std::uint32_t index, Inner** path, int* slots) {
  int level = 1;
  while (leaf != nullptr && level <= height_ && path[level]->count == kInnerKeys) ++level;
  const int need = leaf == nullptr ? 1 : level + (level > height_ ? 1 : 0);
  void* spare[20];
  int got = 0;
  cli::undoOnThrow(
      [&] {
        for (; got < need; ++got)
          spare[got] = ::operator new(std::max(sizeof(Leaf), sizeof(Inner)));
      },
      [&] {
        while (got > 0) ::operator delete(spare[--got]);
      });
  Leaf* right = static_cast<Leaf*>(spare[--got]);
  std::fill(std::begin(right->keys), std::end(right->keys), INT_MAX);
  right->count = 0;
  right->next = nullptr;
  if (leaf == nullptr) {
    put(right, 0, key, index);
    root_ = first_ = right;
    return;
  }
  put(leaf, pos, key, index);
  // An insertion at the end (keys in ascending order) leaves the left leaf full.
  const int left = pos == kLeafKeys ? kLeafKeys : (kLeafKeys + 1) / 2;
  for (int i = left; i <= kLeafKeys; ++i) {
    put(right, i - left, leaf->keys[i], leaf->index[i]);
    leaf->keys[i] = INT_MAX;
  }
  leaf->count = left;
  right->next = leaf->next;
  leaf->next = right;

  // Each split hands a separator and a new right sibling to the level above.
  int separator = right->keys[0];
  void* sibling = right;
  for (level = 1;; ++level) {
    if (level > height_) {  // a new root
      Inner* root = static_cast<Inner*>(spare[--got]);
      std::fill(std::begin(root->keys), std::end(root->keys), INT_MAX);
      root->count = 1;
      root->keys[0] = separator;
      root->child[0] = root_;
      root->child[1] = sibling;
      root_ = root;
      height_ = level;
      return;
    }
    Inner* p = path[level];
    const int slot = slots[level];
    for (int i = p->count; i > slot; --i) {
      p->keys[i] = p->keys[i - 1];
      p->child[i + 1] = p->child[i];
    }
    p->keys[slot] = separator;
    p->child[slot + 1] = sibling;
    if (++p->count <= kInnerKeys) return;
    // Left: keys 0..mid-1; keys[mid] goes up; right: the rest.
    const int mid = slot == kInnerKeys ? kInnerKeys - 1 : (kInnerKeys + 1) / 2;
    Inner* next = static_cast<Inner*>(spare[--got]);
    std::fill(std::begin(next->keys), std::end(next->keys), INT_MAX);
    next->count = kInnerKeys - mid;
    for (int i = mid + 1; i <= kInnerKeys + 1; ++i) next->child[i - mid - 1] = p->child[i];
    for (int i = mid + 1; i <= kInnerKeys; ++i) next->keys[i - mid - 1] = p->keys[i];
    separator = p->keys[mid];
    for (int i = mid; i <= kInnerKeys; ++i) p->keys[i] = INT_MAX;
    p->count = mid;
    sibling = next;
  }
}

}  // namespace motif
