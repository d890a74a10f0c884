#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "base/ip_addr.h"
#include "lookup/lookup_cache.h"

namespace tarnwick {

// The addresses that have both a found location and a reverse name, which the "detail"
// demonstration looks for every frame; kept up to date through the cache's change log, and
// made afresh when the log does not reach back. UI thread only.
struct DetailMemo {
  std::shared_ptr<LookupCache> cache;  // the cache it was made from
  std::uint64_t version = 0;
  bool has_version = false;
  std::unordered_set<IpAddr> qualifying;
};

}  // namespace tarnwick
