#include "lookup/ptr_worker.h"

namespace tarnwick {

void ptr_thread(std::shared_ptr<SharedReceiver> jobs, std::shared_ptr<LookupCache> cache,
                gui::Context context, const ReverseLookupFn& lookup) {
  for (;;) {
    std::optional<IpAddr> ip;
    {
      // Waiting on the queue under the lock: the other workers wait for the lock meanwhile.
      std::lock_guard lock(jobs->mutex);
      // Addresses still queued when the queue closes are not looked up.
      ip = jobs->rx.recv_while_open();
    }
    if (!ip) return;
    std::optional<std::string> name = lookup(*ip);
    PtrState state = name ? PtrState(ptr_state::Name{std::move(*name)}) : ptr_state::NoName{};
    {
      std::lock_guard lock(cache->mutex);
      cache->ptr[*ip] = std::move(state);
      cache->changed(*ip);
    }
    context.request_repaint();
  }
}

}  // namespace tarnwick
