#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "lookup/icon_image.h"

namespace tarnwick {

// A bitmap side as the picture uses it: below 2 it becomes 1, so a bitmap that reports 0 or a
// negative size still gives a picture of at least one pixel.
constexpr std::uint32_t icon_side(std::int32_t bitmap_side) {
  return bitmap_side < 2 ? 1u : static_cast<std::uint32_t>(bitmap_side);
}

// Turns 32-bit blue-green-red-alpha pixels (rows top-down) into red-green-blue-alpha. When every
// alpha byte is 0 the icon has no alpha channel and becomes fully opaque; otherwise every alpha
// is kept, zeros included. Nothing when a side is 0 or the buffer is not width × height pixels.
std::optional<IconImage> icon_from_bgra(std::uint32_t width, std::uint32_t height,
                                        std::vector<std::uint8_t> bgra);

}  // namespace tarnwick
