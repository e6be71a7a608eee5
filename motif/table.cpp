#include "motif/table.hpp"

#include <algorithm>

namespace motif {

Entry& Table::at(int key) {
  const iterator it = find(key);
  if (it == end()) throw std::out_of_range("motif::Table::at: no such mask");
  return it->second;
}

std::pair<Table::iterator, bool> Table::try_emplace(int key, int best, int ways) {
  const auto [index, inserted] = findOrInsert(key, Entry{best, ways});
  (void)index;
  return {find(key), inserted};
}

std::pair<Table::iterator, bool> Table::emplace(int key, Entry e) {
  return try_emplace(key, e.first, e.second);
}

bool operator==(const Table& a, const Table& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

#ifdef MOTIF_WITHOUT_BTREE

void Table::clear() noexcept {
  index_.clear();
  values_.clear();
  generation_ = nextGeneration();
}

std::pair<std::uint32_t, bool> Table::findOrInsert(int key, Entry init) {
  const auto hint = index_.lower_bound(key);
  if (hint != index_.end() && hint->first == key) return {hint->second, false};
  if (values_.size() >= UINT32_MAX) throw std::bad_alloc();
  const auto index = static_cast<std::uint32_t>(values_.size());
  values_.emplace_back(key, init);
  try {
    index_.emplace_hint(hint, key, index);
  } catch (...) {
    values_.pop_back();
    throw;
  }
  return {index, true};
}

Table::iterator Table::find(int key) {
  const auto it = index_.find(key);
  return it == index_.end() ? end() : iterator(values_.data(), it, 0);
}

#else

void Table::freeNodes(void* node, int height) noexcept {
  if (height > 0) {
    Inner* inner = static_cast<Inner*>(node);
    for (int i = 0; i <= inner->count; ++i) freeNodes(inner->child[i], height - 1);
  }
  pool.deallocate(node);
}

void Table::clear() noexcept {
  if (root_ != nullptr) freeNodes(root_, height_);
  root_ = nullptr;
  first_ = nullptr;
  height_ = 0;
  values_.clear();
  generation_ = nextGeneration();
}

Table::iterator Table::find(int key) {
  const void* node = root_;
  for (int level = height_; level > 0; --level) {
    const Inner* inner = static_cast<const Inner*>(node);
    node = inner->child[childOf(inner, key)];
  }
  const Leaf* leaf = static_cast<const Leaf*>(node);
  if (leaf == nullptr) return end();
  const int pos = lower(leaf, key);
  if (pos < leaf->count && leaf->keys[pos] == key) return iterator(values_.data(), leaf, pos);
  return end();
}

// Inserts (key, index) at `pos` of a full leaf (or into an empty tree),
// splitting the leaf and as many of its ancestors (path, with the child slots
// taken) as are full. Every node it needs is taken from the pool first.
std::uint32_t Table::insertSplitting(Leaf* leaf, int pos, int key, std::uint32_t index,
                                     Inner** path, int* slots) {
  int need = 1;
  int level = 1;
  if (leaf != nullptr) {
    while (level <= height_ && path[level]->count == kInnerKeys) ++level;
    need += level - 1 + (level > height_ ? 1 : 0);
  }
  void* spare[20];
  int got = 0;
  try {
    for (; got < need; ++got) spare[got] = pool.allocate(sizeof(Leaf));
  } catch (...) {
    while (got > 0) pool.deallocate(spare[--got]);
    throw;
  }

  Leaf* right = static_cast<Leaf*>(spare[--got]);
  right->count = 0;
  std::fill(std::begin(right->keys), std::end(right->keys), INT_MAX);
  right->next = nullptr;
  if (leaf == nullptr) {  // the first entry
    right->keys[0] = key;
    right->index[0] = index;
    right->count = 1;
    root_ = first_ = right;
    height_ = 0;
    return index;
  }

  // The leaf's keys with the new one, shared out: an insertion at the end
  // (keys arriving in ascending order) leaves the left leaf full.
  int keys[kLeafKeys + 1];
  std::uint32_t indexes[kLeafKeys + 1];
  for (int i = 0, j = 0; i <= kLeafKeys; ++i) {
    if (i == pos) {
      keys[i] = key;
      indexes[i] = index;
    } else {
      keys[i] = leaf->keys[j];
      indexes[i] = leaf->index[j];
      ++j;
    }
  }
  const int left_count = pos == kLeafKeys ? kLeafKeys : (kLeafKeys + 1) / 2;
  for (int i = 0; i <= kLeafKeys; ++i) {
    Leaf* to = i < left_count ? leaf : right;
    const int at = i < left_count ? i : i - left_count;
    to->keys[at] = keys[i];
    to->index[at] = indexes[i];
  }
  for (int i = left_count; i < kLeafKeys; ++i) leaf->keys[i] = INT_MAX;
  leaf->count = left_count;
  right->count = kLeafKeys + 1 - left_count;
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
      return index;
    }
    Inner* parent = path[level];
    const int slot = slots[level];
    if (parent->count < kInnerKeys) {
      for (int i = parent->count; i > slot; --i) {
        parent->keys[i] = parent->keys[i - 1];
        parent->child[i + 1] = parent->child[i];
      }
      parent->keys[slot] = separator;
      parent->child[slot + 1] = sibling;
      ++parent->count;
      return index;
    }
    int pkeys[kInnerKeys + 1];
    void* pchild[kInnerKeys + 2];
    pchild[0] = parent->child[0];
    for (int i = 0, j = 0; i <= kInnerKeys; ++i) {
      if (i == slot) {
        pkeys[i] = separator;
        pchild[i + 1] = sibling;
      } else {
        pkeys[i] = parent->keys[j];
        pchild[i + 1] = parent->child[j + 1];
        ++j;
      }
    }
    // Left: keys 0..mid-1; keys[mid] goes up; right: the rest.
    const int mid = slot == kInnerKeys ? kInnerKeys - 1 : (kInnerKeys + 1) / 2;
    Inner* next = static_cast<Inner*>(spare[--got]);
    std::fill(std::begin(next->keys), std::end(next->keys), INT_MAX);
    std::fill(std::begin(parent->keys), std::end(parent->keys), INT_MAX);
    for (int i = 0; i < mid; ++i) parent->keys[i] = pkeys[i];
    for (int i = 0; i <= mid; ++i) parent->child[i] = pchild[i];
    parent->count = mid;
    next->count = kInnerKeys - mid;
    for (int i = mid + 1; i <= kInnerKeys; ++i) next->keys[i - mid - 1] = pkeys[i];
    for (int i = mid + 1; i <= kInnerKeys + 1; ++i) next->child[i - mid - 1] = pchild[i];
    separator = pkeys[mid];
    sibling = next;
  }
}

#endif

}  // namespace motif
