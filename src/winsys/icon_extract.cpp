/*
 * Fetches a program's icon from the platform layer and hands its pixel buffer over for conversion
 * without copying.
 */
#include "winsys/icon_extract.h"

#include <utility>

#include "os/icon.h"
#include "winsys/icon_pixels.h"

namespace tarnwick {

std::optional<IconImage> extract_icon(const std::filesystem::path& file) {
  auto icon = os::program_icon(file);
  if (!icon) return std::nullopt;
  return icon_from_bgra(icon->width, icon->height, std::move(icon->bgra));
}

}  // namespace tarnwick
