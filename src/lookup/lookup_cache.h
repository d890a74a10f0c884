#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/ip_addr.h"
#include "lookup/geo_info.h"
#include "lookup/icon_image.h"

namespace tarnwick {

// The reverse name of one address.
namespace ptr_state {
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
struct Name {
  std::string name;  // trailing dots removed; may be empty
  friend bool operator==(const Name&, const Name&) = default;
};
struct NoName {
  friend bool operator==(const NoName&, const NoName&) = default;
};
}  // namespace ptr_state
using PtrState = std::variant<ptr_state::Pending, ptr_state::Name, ptr_state::NoName>;

// The location of one address; the order of the variants is part of its meaning.
namespace geo_state {
struct Pending {
  friend bool operator==(const Pending&, const Pending&) = default;
};
struct Found {
  GeoInfo info;
  friend bool operator==(const Found&, const Found&) = default;
};
struct Local {
  friend bool operator==(const Local&, const Local&) = default;
};
struct Failed {
  std::string message;  // empty when the service's answer lacked the address
  friend bool operator==(const Failed&, const Failed&) = default;
};
struct Off {
  friend bool operator==(const Off&, const Off&) = default;
};
}  // namespace geo_state
using GeoState = std::variant<geo_state::Pending, geo_state::Found, geo_state::Local,
                              geo_state::Failed, geo_state::Off>;

struct PathHash {
  std::size_t operator()(const std::filesystem::path& p) const noexcept {
    return std::filesystem::hash_value(p);
  }
};

// The shared results of every lookup worker. Lock `mutex` for every access to the maps,
// and only for short copies and updates.
struct LookupCache {
  std::mutex mutex;
  std::unordered_map<IpAddr, std::vector<std::string>> dns;
  std::unordered_map<IpAddr, PtrState> ptr;
  std::unordered_map<IpAddr, GeoState> geo;
  std::unordered_map<std::filesystem::path, std::optional<IconImage>, PathHash> icons;
  // Changes of the dns, ptr and geo maps bump it, under the lock, so that readers can keep
  // what they took from those maps until it moves.
  std::uint64_t version = 0;

  // Forgets failed and switched-off locations so that the next request fetches them again.
  void retry_failed();
};

// The application's door into the lookup machinery; used on the UI thread only.
struct Lookups {
  Sender<IpAddr> ptr_tx;
  Sender<IpAddr> geo_tx;
  Sender<std::filesystem::path> icon_tx;
  std::shared_ptr<LookupCache> cache;
  std::shared_ptr<std::atomic<bool>> geo_online;
  std::unordered_set<std::filesystem::path, PathHash> icons_requested;

  // Queues whatever lookups the address still needs.
  void request(const IpAddr& ip);
};

}  // namespace tarnwick
