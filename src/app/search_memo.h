#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ip_addr.h"
#include "lookup/lookup_cache.h"

namespace tarnwick {

// The lower-cased search texts of the connections, kept from frame to frame by the row model
// so that a filtered frame reads the lookup cache only for addresses whose entries changed
// since (by the cache's change log, or all of them when the log does not reach back). UI
// thread only.
struct SearchMemo {
  struct Entry {
    // The address part depends on these two alone.
    IpAddr ip;
    std::uint16_t port = 0;
    // Whether the lookup part holds what the cache had at `version`.
    bool has_lookups = false;
    std::uint32_t address_size = 0;  // 0: nothing made yet
    std::uint64_t version = 0;
    // The words of the filter that `words_stamp` names found in the text, one bit each.
    std::uint64_t words_stamp = 0;
    std::uint64_t found = 0;
    // "ip port service", then the DNS-cache names, reverse name and location fields.
    std::string text;
  };

  std::shared_ptr<LookupCache> cache;  // the cache whose versions the entries hold
  // The cache's version when the last filtered frame began; from it the cache's change log
  // tells which entries that frame left current are current still.
  std::optional<std::uint64_t> version;  // none: no filtered frame yet
  std::string words;                     // the lower-cased filter of `words_stamp`
  std::uint64_t words_stamp = 0;         // moves with `words`; entries stamped 0 know none
  std::vector<Entry> entries;            // by connection index
};

}  // namespace tarnwick
