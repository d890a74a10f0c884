/*
 * Checks each listed palette colour against its literal RGB value, so a changed shade has to be
 * changed here as well. The loop goes on after a mismatch and prints the expected value in hex,
 * which tells the failing row.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/palette.h"

namespace tarnwick {
namespace {

// The one place that spells the palette out: everything else, tests included, uses the names.
TEST(Palette, ColoursOfTheLightLook) {
  const struct {
    gui::Color got;
    std::uint32_t rgb;
  } cases[] = {
      {palette::dark_text, 0x23262b},     {palette::grey_text, 0x6b7079},
      {palette::light_grey, 0xa0a5ae},    {palette::border, 0xdee0e5},
      {palette::bar_fill, 0xf7f8fa},      {palette::accent, 0x1155cc},
      {palette::light_blue, 0xdbe8fc},    {palette::green, 0x2e7d32},
      {palette::orange, 0xe65100},        {palette::red, 0xc62828},
      {palette::white, 0xffffff},         {palette::badge_grey, 0xedeef2},
      {palette::widget_fill, 0xe8eaee},   {palette::hover_frame, 0xcdd0d6},
      {palette::pressed_frame, 0xbec2c9}, {palette::group_fill, 0xf6f7f9},
      {palette::hover_fill, 0xf2f4f7},    {palette::selected_fill, 0xe4eefd},
      {palette::row_line, 0xf0f1f4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.got, gui::Color::hex(c.rgb)) << std::hex << c.rgb;
    // Checked apart because the table holds only 24 bits: the equality above would hold for
    // whatever alpha hex() gives.
    EXPECT_EQ(c.got.a, 255) << std::hex << c.rgb;
  }
}

}  // namespace
}  // namespace tarnwick
