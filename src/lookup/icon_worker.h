#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "base/channel.h"
#include "gui/context.h"
#include "lookup/icon_image.h"
#include "lookup/lookup_cache.h"
#include "winsys/icon_extract.h"

namespace tarnwick {

using IconExtractor = std::function<std::optional<IconImage>(const std::filesystem::path&)>;

// The icon worker: extracts the icon of every received image path, one after another, stores it
// (or its absence) in the cache and asks for a repaint. Returns when the queue is closed.
void icon_thread(Receiver<std::filesystem::path> jobs, std::shared_ptr<LookupCache> cache,
                 gui::Context context, const IconExtractor& extract = extract_icon);

}  // namespace tarnwick
