/*
 * Checks the buffer against the stated size, then reorders its pixels in place, without a second
 * buffer.
 */
#include "winsys/icon_pixels.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tarnwick {

std::optional<IconImage> icon_from_bgra(std::uint32_t width, std::uint32_t height,
                                        std::vector<std::uint8_t> bgra) {
  if (width == 0 || height == 0) return std::nullopt;
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // Two 32-bit sides multiply within 64 bits; comparing with max_size() / 4 first keeps pixels * 4
  // from wrapping.
  if (pixels > bgra.max_size() / 4 || bgra.size() != pixels * 4) return std::nullopt;

  bool has_alpha = false;
  for (std::size_t i = 3; i < bgra.size(); i += 4) {
    if (bgra[i] != 0) {
      has_alpha = true;
      break;
    }
  }
  for (std::size_t i = 0; i < bgra.size(); i += 4) {
    std::swap(bgra[i], bgra[i + 2]);
    if (!has_alpha) bgra[i + 3] = 255;
  }
  return IconImage{width, height, std::move(bgra)};
}

}  // namespace tarnwick
