#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/ip_addr.h"
#include "gui/context.h"
#include "lookup/lookup_cache.h"
#include "urlcheck/check_target.h"

namespace tarnwick {

// The reachability probe of one address.
struct ProbeResult {
  std::uint16_t port = 0;
  // The connect time in whole milliseconds (at least 1), or "timeout", "refused" or the
  // system's text for the error.
  std::variant<std::uint32_t, std::string> result;
  friend bool operator==(const ProbeResult&, const ProbeResult&) = default;
};

// One resolved address of a check.
struct CheckEntry {
  IpAddr ip;
  std::optional<std::uint32_t> ttl;  // absent for an IP literal
  PtrState ptr;
  std::optional<ProbeResult> probe;
  GeoState geo;
  friend bool operator==(const CheckEntry&, const CheckEntry&) = default;
};

// The running or last address check.
struct CheckState {
  std::string query;  // identifies the check to its threads
  std::vector<std::string> aliases;
  std::vector<CheckEntry> entries;
  std::optional<CheckTarget> target;
  std::optional<std::string> error;  // "parse", "NXDOMAIN", "NODATA", "TIMEOUT" or "DNS <n>"
  std::uint32_t dns_ms = 0;
  bool done = false;
  friend bool operator==(const CheckState&, const CheckState&) = default;
};

// The application's one check state behind its mutex; the UI thread and every thread of a
// check hold a handle.
struct SharedCheckState {
  std::mutex mutex;
  CheckState state;
};
using CheckHandle = std::shared_ptr<SharedCheckState>;

using CheckUpdate = std::function<void(CheckState&)>;

CheckUpdate set_target(CheckTarget target);
CheckUpdate set_parse_error();
CheckUpdate set_dns_error(std::string code);
CheckUpdate set_answers(std::vector<std::string> aliases, std::vector<CheckEntry> entries,
                        std::uint32_t dns_ms);

// Applies `update` only while the state still belongs to `query` (exact comparison), then
// asks for a repaint whether or not it was applied.
void update_check_state(const CheckHandle& state, std::string_view query, const gui::Context& gui,
                        const CheckUpdate& update);

}  // namespace tarnwick
