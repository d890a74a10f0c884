#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>

#include "base/ip_addr.h"
#include "lookup/lookup_cache.h"

namespace tarnwick {

// The addresses that have both a found location and a reverse name, which the "detail"
// demonstration looks for every frame; kept up to date through the cache's change log, and
// made afresh when the log does not reach back. UI thread only.
struct DetailMemo {
  std::shared_ptr<LookupCache> cache;    // the cache it was made from
  std::optional<std::uint64_t> version;  // none: nothing seen yet
  std::unordered_set<IpAddr> qualifying;
};

}  // namespace tarnwick
