/*
 * Decides which lookups an address still needs and keeps the log by which readers notice changes.
 * request enters a state in the map before it queues the address, under one lock, so a repeated
 * request finds the entry and does not queue it again. The two forgetting methods erase entries,
 * which makes the next request start over.
 */
#include "lookup/lookup_cache.h"
#include "net/address_class.h"

namespace tarnwick {

void Lookups::request(const IpAddr& ip) {
  if (!cache) return;
  const bool online = geo_online && geo_online->load();
  std::lock_guard lock(cache->mutex);

  if (cache->ptr.try_emplace(ip, ptr_state::Pending{}).second) {
    cache->changed(ip);
    ptr_tx.send(ip);
  }

  // A new entry starts as Pending, the first variant, and gets its real state before the lock is
  // released.
  auto [it, absent] = cache->geo.try_emplace(ip);
  if (!absent && !(online && std::holds_alternative<geo_state::Off>(it->second))) return;
  cache->changed(ip);
  if (is_local_ip(ip)) {
    it->second = geo_state::Local{};
  } else if (online) {
    it->second = geo_state::Pending{};
    geo_tx.send(ip);  // a closed queue leaves the address pending for good
  } else {
    it->second = geo_state::Off{};
  }
}

void LookupCache::retry_failed() {
  std::lock_guard lock(mutex);
  std::erase_if(geo, [this](const auto& item) {
    const bool remove = std::holds_alternative<geo_state::Failed>(item.second) ||
                        std::holds_alternative<geo_state::Off>(item.second);
    if (remove) changed(item.first);
    return remove;
  });
}

// Expects the caller to hold the mutex and takes no lock itself. It leaves the maps alone, so the
// erase_if predicates can call it.
void LookupCache::changed(const IpAddr& ip) {
  if (log_base + change_log.size() != version) {
    // Someone moved the version without a record: what the log says no longer covers it.
    change_log.clear();
    log_base = version;
  }
  if (change_log.size() == change_log_limit) {
    // Dropping 2048 records at once makes the costly shift rare; the base moves along, so base
    // plus log size still equals the version.
    const std::size_t dropped = change_log_limit / 2;
    change_log.erase(change_log.begin(), change_log.begin() + std::ptrdiff_t(dropped));
    log_base += dropped;
  }
  change_log.push_back(ip);
  ++version;
}

void LookupCache::forget_answered_locations() {
  std::lock_guard lock(mutex);
  std::erase_if(geo, [this](const auto& item) {
    const bool remove = !std::holds_alternative<geo_state::Pending>(item.second) &&
                        !std::holds_alternative<geo_state::Local>(item.second);
    if (remove) changed(item.first);
    return remove;
  });
}

}  // namespace tarnwick
