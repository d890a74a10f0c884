#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/channel.h"
#include "base/ip_addr.h"
#include "gui/context.h"
#include "lookup/lookup_cache.h"
#include "net/dns_query.h"

namespace tarnwick {

// The receiving end of the reverse-name queue, shared by the four workers; they take turns
// at it under its own mutex.
struct SharedReceiver {
  std::mutex mutex;
  Receiver<IpAddr> rx;
};

using ReverseLookupFn = std::function<std::optional<std::string>(const IpAddr&)>;

// One reverse-name worker: asks the PTR name of every address it takes from the queue, stores
// Name or NoName and asks for a repaint. Returns when the queue is closed.
void ptr_thread(
    std::shared_ptr<SharedReceiver> jobs, std::shared_ptr<LookupCache> cache, gui::Context context,
    const ReverseLookupFn& lookup = [](const IpAddr& ip) { return reverse_lookup(ip); });

}  // namespace tarnwick
