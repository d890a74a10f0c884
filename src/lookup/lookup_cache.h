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
  // The address of each change: the i-th made version `log_base + i + 1`. Bounded; a reader
  // whose version the log no longer reaches starts afresh.
  std::vector<IpAddr> change_log;
  std::uint64_t log_base = 0;
  static constexpr std::size_t change_log_limit = 4096;

  // Records one change of the address's dns, ptr or geo entry and bumps the version.
  void changed(const IpAddr& ip);
  // Calls `f(ip)` for the address of every change after version `since` (an address may come
  // more than once); false, without calls, when the log does not reach back that far.
  template <class F>
  bool changes_since(std::uint64_t since, F&& f) const {
    if (since < log_base || since > version || log_base + change_log.size() != version)
      return false;
    for (std::size_t i = std::size_t(since - log_base); i < change_log.size(); ++i)
      f(change_log[i]);
    return true;
  }

  // Forgets failed and switched-off locations so that the next request fetches them again.
  void retry_failed();
  // Forgets every location the service answered or that was skipped (found, failed, off), so
  // that the next request asks again; pending and local entries stay.
  void forget_answered_locations();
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
