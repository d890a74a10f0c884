/*
 * Looks keys up by walking the slots from the low bits of the hash until the key or a free slot
 * turns up. The slot's low half then leads to the entry. Insertion appends to the entries, so
 * their positions survive a rebuild of the slot table. Keys leave only all at once through clear,
 * which is why a free slot can end a search.
 */
#include "monitor/conn_index.h"

#include <algorithm>

namespace tarnwick {

void ConnIndex::clear() {
  // The slot table keeps its size, so refilling it to the same count needs no growth.
  std::fill(slots_.begin(), slots_.end(), 0);
  entries_.clear();
}

// The slot that points at the key, or the free slot where it belongs; never full.
std::size_t ConnIndex::probe(const ConnKey& key, std::size_t hash) const {
  // Sizes are powers of two, which lets the mask stand in for a modulo. With no slots at all it
  // would index out of range, so callers rule that out first.
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t high = std::uint64_t(hash) & 0xffffffff00000000ULL;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return i;
    // Comparing the hash halves first spares most mismatches a read of the entry.
    if ((slot & 0xffffffff00000000ULL) == high && entries_[(slot & 0xffffffff) - 1].key == key)
      return i;
  }
}

std::pair<std::size_t&, bool> ConnIndex::try_emplace(const ConnKey& key, std::size_t value) {
  return try_emplace(key, value, ConnKeyHash{}(key));
}

// The hash must be ConnKeyHash of the key, since grow computes it again. The returned reference
// lasts only until an insertion moves the entries.
std::pair<std::size_t&, bool> ConnIndex::try_emplace(const ConnKey& key, std::size_t value,
                                                     std::size_t hash) {
  // At most half full keeps probe runs short.
  if ((entries_.size() + 1) * 2 > slots_.size()) grow();
  // Probing has to follow the growth, which reassigns every slot. The ninth key takes 16 slots to
  // 32, because 9 * 2 exceeds 16.
  const std::size_t i = probe(key, hash);
  if (slots_[i] != 0) return {entries_[(slots_[i] & 0xffffffff) - 1].value, false};
  slots_[i] = slot_of(hash, entries_.size());
  entries_.push_back({key, value});
  return {entries_.back().value, true};
}

const std::size_t* ConnIndex::find(const ConnKey& key) const {
  if (entries_.empty()) return nullptr;
  const std::size_t i = probe(key, ConnKeyHash{}(key));
  return slots_[i] != 0 ? &entries_[(slots_[i] & 0xffffffff) - 1].value : nullptr;
}

std::size_t ConnIndex::at(const ConnKey& key) const {
  if (const std::size_t* value = find(key)) return *value;
  throw std::out_of_range("ConnIndex::at: no such key");
}

void ConnIndex::grow() {
  slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t pos = 0; pos < entries_.size(); ++pos) {
    const std::size_t hash = ConnKeyHash{}(entries_[pos].key);
    // Stored keys are distinct, so the first free slot will do without comparing.
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot_of(hash, pos);
  }
}

}  // namespace tarnwick
