#include "lookup/icon_worker.h"

#include <mutex>
#include <utility>

#include "os/icon.h"

namespace tarnwick {

void icon_thread(Receiver<std::filesystem::path> jobs, std::shared_ptr<LookupCache> cache,
                 gui::Context context, const IconExtractor& extract) {
  // The shell's icon calls want an apartment on this thread; it is never left.
  os::enter_single_threaded_apartment();
  // A closed queue ends the worker after the extraction under way; queued paths are dropped.
  while (auto path = jobs.recv_while_open()) {
    std::optional<IconImage> icon = extract(*path);
    {
      std::lock_guard lock(cache->mutex);
      cache->icons.insert_or_assign(std::move(*path), std::move(icon));
    }
    context.request_repaint();
  }
}

}  // namespace tarnwick
