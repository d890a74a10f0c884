#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "monitor/conn_key.h"

namespace tarnwick {

// Map from ConnKey to connection index. The refresh looks up every socket here, and a chained
// map's node hops cost a cache miss each once the table outgrows the cache; instead, a small
// open-addressing table of slots points into the entries, which are kept in insertion order
// like the connections themselves.
class ConnIndex {
 public:
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear();

  // The index stored under `key`, after storing `value` there when the key was absent; the
  // flag tells whether it was.
  std::pair<std::size_t&, bool> try_emplace(const ConnKey& key, std::size_t value);
  std::pair<std::size_t&, bool> emplace(const ConnKey& key, std::size_t value) {
    return try_emplace(key, value);
  }
  std::size_t& operator[](const ConnKey& key) { return try_emplace(key, 0).first; }

  // For a caller that looks up many keys: the same with the key's hash (ConnKeyHash) given,
  // and hints that fetch the slot, then the entry, of a hash ahead of its lookup.
  std::pair<std::size_t&, bool> try_emplace(const ConnKey& key, std::size_t value,
                                            std::size_t hash);
  void prefetch_slot(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  void prefetch_entry(std::size_t hash) const {
    if (slots_.empty()) return;
    const std::uint64_t slot = slots_[hash & (slots_.size() - 1)];
    if (slot != 0 && (slot & 0xffffffff) <= entries_.size())
      __builtin_prefetch(&entries_[(slot & 0xffffffff) - 1]);
  }

  const std::size_t* find(const ConnKey& key) const;
  bool contains(const ConnKey& key) const { return find(key) != nullptr; }
  // Like a standard map's `at`: throws std::out_of_range for a missing key.
  std::size_t at(const ConnKey& key) const;

 private:
  struct Entry {
    ConnKey key;
    std::size_t value = 0;
  };
  // A slot is 0 when free, else the high half of the key's hash over (entry position + 1).
  static std::uint64_t slot_of(std::size_t hash, std::size_t pos) {
    return (std::uint64_t(hash) & 0xffffffff00000000ULL) | (pos + 1);
  }
  std::size_t probe(const ConnKey& key, std::size_t hash) const;
  void grow();

  std::vector<std::uint64_t> slots_;
  std::vector<Entry> entries_;  // in order of insertion
};

}  // namespace tarnwick
