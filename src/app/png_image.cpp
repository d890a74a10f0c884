/*
 * Checks the PNG signature, lets stb decode the bytes from memory and copies the pixels into an
 * IconImage.
 */
#include "app/png_image.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>

namespace tarnwick {

std::optional<IconImage> decode_png(std::span<const std::uint8_t> bytes) {
  // stb reads other formats too; only a PNG is wanted.
  static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The size test comes first because the comparison reads eight bytes; the upper bound keeps the
  // int length passed to stb from overflowing.
  if (bytes.size() < sizeof signature || bytes.size() > std::size_t(INT_MAX) ||
      !std::equal(std::begin(signature), std::end(signature), bytes.begin()))
    return std::nullopt;
  int width = 0, height = 0, channels = 0;
  // The final 4 requests RGBA output whatever the file's own channel count, so a 16 by 16 image
  // yields 1024 bytes.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4),
      stbi_image_free);
  if (!pixels || width <= 0 || height <= 0) return std::nullopt;
  IconImage image;
  image.width = std::uint32_t(width);
  image.height = std::uint32_t(height);
  image.rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * std::size_t(height) * 4);
  return image;
}

}  // namespace tarnwick
