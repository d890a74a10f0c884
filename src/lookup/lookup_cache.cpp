#include "lookup/lookup_cache.h"
#include "net/address_class.h"

namespace tarnwick {

void Lookups::request(const IpAddr& ip) {
  if (!cache) return;
  const bool online = geo_online && geo_online->load();
  std::lock_guard lock(cache->mutex);

  if (cache->ptr.try_emplace(ip, ptr_state::Pending{}).second) {
    ++cache->version;
    ptr_tx.send(ip);
  }

  auto [it, absent] = cache->geo.try_emplace(ip);
  if (!absent && !(online && std::holds_alternative<geo_state::Off>(it->second))) return;
  ++cache->version;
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
  const auto removed = std::erase_if(geo, [](const auto& item) {
    return std::holds_alternative<geo_state::Failed>(item.second) ||
           std::holds_alternative<geo_state::Off>(item.second);
  });
  if (removed > 0) ++version;
}

}  // namespace tarnwick
