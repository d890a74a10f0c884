#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "lookup/icon_image.h"

namespace tarnwick {

// Decodes a PNG file into 8-bit RGBA pixels (straight alpha, rows top-down); none when the
// bytes are not a PNG image that can be read.
std::optional<IconImage> decode_png(std::span<const std::uint8_t> bytes);

}  // namespace tarnwick
