/*
 * Queues the lookups an address still needs and drops failed or switched-off locations so that
 * they can be asked again. States are entered under the cache's lock before an address is queued.
 */
#include "lookup/lookup_cache.h"
#include "net/address_class.h"

namespace tarnwick {

void Lookups::request(const IpAddr& ip) {
  if (!cache) return;
  const bool online = geo_online && geo_online->load();
  std::lock_guard lock(cache->mutex);

  if (cache->ptr.try_emplace(ip, ptr_state::Pending{}).second) ptr_tx.send(ip);

  auto it = cache->geo.find(ip);
  // An Off entry is reopened only while online; offline, a repeated request changes nothing.
  const bool needed =
      it == cache->geo.end() || (online && std::holds_alternative<geo_state::Off>(it->second));
  if (!needed) return;
  GeoState next;
  if (is_local_ip(ip)) {
    next = geo_state::Local{};
  } else if (online) {
    next = geo_state::Pending{};
  } else {
    next = geo_state::Off{};
  }
  // Determined before `next` is moved into the map.
  const bool queue = std::holds_alternative<geo_state::Pending>(next);
  cache->geo.insert_or_assign(ip, std::move(next));
  if (queue) geo_tx.send(ip);  // a closed queue leaves the address pending for good
}

void LookupCache::retry_failed() {
  std::lock_guard lock(mutex);
  std::erase_if(geo, [](const auto& item) {
    return std::holds_alternative<geo_state::Failed>(item.second) ||
           std::holds_alternative<geo_state::Off>(item.second);
  });
}

}  // namespace tarnwick
