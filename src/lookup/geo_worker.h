#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/channel.h"
#include "base/ip_addr.h"
#include "geo/geo_client.h"
#include "gui/context.h"
#include "lookup/lookup_cache.h"

namespace tarnwick {

// What the worker depends on besides its handles; tests replace the request and the waits.
struct GeoWorkerOptions {
  std::function<GeoBatch(const std::vector<IpAddr>&, bool german)> lookup =
      [](const std::vector<IpAddr>& addresses, bool german) {
        return geo_lookup_batch(addresses, german);
      };
  std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds d) {
    std::this_thread::sleep_for(d);
  };
};

// The body of the geolocation worker: gathers queued addresses into batches of up to 100,
// stores each batch's locations in the cache, asks for a repaint and pauses. Returns once the
// queue is closed.
void geo_thread(Receiver<IpAddr> queue, std::shared_ptr<LookupCache> cache, gui::Context ctx,
                GeoWorkerOptions options = {});

}  // namespace tarnwick
