/*
 * Takes addresses from a queue, looks them up in batches and writes the outcomes into the shared
 * cache. The thread blocks for a first address, waits briefly so that more can gather, drains the
 * queue without blocking and makes one request. store then settles the whole batch, so that none
 * of its addresses stays pending.
 */
#include "lookup/geo_worker.h"

#include <algorithm>
#include <string>

#include "base/ui_language.h"

namespace tarnwick {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t batch_max = 100;
constexpr auto gather_wait = 400ms;
// Together with the gathering wait this keeps requests at least 4.6 s apart, about 13 a minute at
// most.
constexpr auto pause = 4200ms;

struct StoreOutcome {
  GeoState operator()(const GeoInfo& info) const { return geo_state::Found{info}; }
  GeoState operator()(const std::string& message) const {
    // Stored as Local instead of Failed, so that retry_failed does not drop the entry and cause
    // another request.
    if (message == "private range" || message == "reserved range") return geo_state::Local{};
    return geo_state::Failed{message};
  }
};

void store(LookupCache& cache, const std::vector<IpAddr>& batch, const GeoBatch& outcome) {
  std::lock_guard lock(cache.mutex);
  if (auto* error = std::get_if<std::string>(&outcome)) {
    for (const auto& ip : batch) {
      cache.geo[ip] = geo_state::Failed{*error};
      cache.changed(ip);
    }
    return;
  }
  for (const auto& result : std::get<std::vector<GeoResult>>(outcome)) {
    cache.geo[result.ip] = std::visit(StoreOutcome{}, result.outcome);
    cache.changed(result.ip);
  }
  // Addresses the service left unanswered.
  for (const auto& ip : batch) {
    auto it = cache.geo.find(ip);
    if (it != cache.geo.end() && std::holds_alternative<geo_state::Pending>(it->second)) {
      it->second = geo_state::Failed{};
      cache.changed(ip);
    }
  }
}

}  // namespace

void geo_thread(Receiver<IpAddr> queue, std::shared_ptr<LookupCache> cache, gui::Context ctx,
                GeoWorkerOptions options) {
  while (auto first = queue.recv()) {
    std::vector<IpAddr> batch{*first};
    options.sleep(gather_wait);
    while (batch.size() < batch_max) {
      auto next = queue.try_recv();
      if (!next) break;
      // Duplicates take no place in the batch: A, B, A from the queue become a request for two
      // addresses.
      if (std::find(batch.begin(), batch.end(), *next) == batch.end()) batch.push_back(*next);
    }
    const bool german = ui_language() != UiLanguage::En;
    GeoBatch outcome = options.lookup(batch, german);
    store(*cache, batch, outcome);
    ctx.request_repaint();
    options.sleep(pause);
  }
}

}  // namespace tarnwick
