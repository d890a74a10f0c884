/*
 * Builds a Lookups handle whose senders lead to receivers held beside it, so a test can see which
 * jobs were queued without any worker running. The code under test gets the handle, and the test
 * then drains the receivers.
 */
#pragma once
// A Lookups handle whose three job queues the test reads instead of workers.
#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "lookup/lookup_cache.h"

namespace tarnwick::test {

// Takes what is queued now, in the order received, and returns at the first empty try instead of
// waiting.
template <typename T>
std::vector<T> drain(const Receiver<T>& rx) {
  std::vector<T> out;
  while (auto v = rx.try_recv()) out.push_back(std::move(*v));
  return out;
}

struct LookupQueues {
  Receiver<IpAddr> ptr_rx;
  Receiver<IpAddr> geo_rx;
  Receiver<std::filesystem::path> icon_rx;
  Lookups lookups;

  explicit LookupQueues(bool online = true) {
    auto [ptr_tx, ptr_rx_] = make_channel<IpAddr>();
    auto [geo_tx, geo_rx_] = make_channel<IpAddr>();
    auto [icon_tx, icon_rx_] = make_channel<std::filesystem::path>();
    ptr_rx = std::move(ptr_rx_);
    geo_rx = std::move(geo_rx_);
    icon_rx = std::move(icon_rx_);
    lookups.ptr_tx = std::move(ptr_tx);
    lookups.geo_tx = std::move(geo_tx);
    lookups.icon_tx = std::move(icon_tx);
    lookups.cache = std::make_shared<LookupCache>();
    lookups.geo_online = std::make_shared<std::atomic<bool>>(online);
  }
};

}  // namespace tarnwick::test
