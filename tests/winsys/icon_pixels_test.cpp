/*
 * Runs a table of bitmaps through the two steps that make an icon. Signed sides first pass through
 * icon_side, then the results go to icon_from_bgra with the raw bytes. Alpha is judged over the
 * whole buffer: only when every alpha is zero do the pixels become opaque.
 */
#include "winsys/icon_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace tarnwick {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IconPixels, BitmapToPicture) {
  struct Case {
    const char* what;
    std::int32_t bitmap_width, bitmap_height;
    // Four bytes per pixel, blue first, so 0x10, 0x20, 0x30 comes out as 0x30, 0x20, 0x10.
    Bytes bgra;
    std::optional<Bytes> rgba;  // nothing: no picture
    std::uint32_t width, height;
  } cases[] = {
      {"pure blue", 1, 1, {0xFF, 0x00, 0x00, 0xFF}, Bytes{0x00, 0x00, 0xFF, 0xFF}, 1, 1},
      {"no alpha channel becomes opaque",
       2,
       1,
       {0xFF, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30, 0x00},
       Bytes{0x00, 0x00, 0xFF, 0xFF, 0x30, 0x20, 0x10, 0xFF},
       2,
       1},
      {"one alpha set keeps every alpha, zeros too",
       2,
       1,
       {0xFF, 0x00, 0x00, 0x80, 0x10, 0x20, 0x30, 0x00},
       Bytes{0x00, 0x00, 0xFF, 0x80, 0x30, 0x20, 0x10, 0x00},
       2,
       1},
      {"rows stay top-down",
       1,
       2,
       {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
       Bytes{0x03, 0x02, 0x01, 0x04, 0x07, 0x06, 0x05, 0x08},
       1,
       2},
      {"width 0 becomes 1", 0, 1, {0x00, 0x00, 0x00, 0x00}, Bytes{0x00, 0x00, 0x00, 0xFF}, 1, 1},
      {"negative sides become 1",
       -16,
       -3,
       {0x09, 0x08, 0x07, 0x06},
       Bytes{0x07, 0x08, 0x09, 0x06},
       1,
       1},
      {"buffer too short for the sides", 2, 2, {0x00, 0x00, 0x00, 0xFF}, std::nullopt, 2, 2},
  };
  for (const auto& c : cases) {
    // Sides of -16 and -3 both become 1 here, so that case's four bytes are exactly enough.
    const std::uint32_t width = icon_side(c.bitmap_width);
    const std::uint32_t height = icon_side(c.bitmap_height);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
    const auto icon = icon_from_bgra(width, height, c.bgra);
    // A 2 by 2 picture needs 16 bytes; the last case supplies 4.
    if (!c.rgba) {
      EXPECT_FALSE(icon) << c.what;
      continue;
    }
    // Stops the test here, since the lines below dereference icon.
    ASSERT_TRUE(icon) << c.what;
    EXPECT_EQ(icon->width, c.width) << c.what;
    EXPECT_EQ(icon->height, c.height) << c.what;
    EXPECT_EQ(icon->rgba, *c.rgba) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick
