/*
 * Runs a table of stored window rectangles through place_stored_window with a fixed 640 by 400
 * minimum and compares the size and the optional position that come back. Every row brings its own
 * monitor list, so the rows do not depend on each other.
 */
#include "gui/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace tarnwick::gui {
namespace {

// A geometry store that anyone can edit: whatever it holds, the window gets a size the window
// system accepts, at least the minimum, and a position on a monitor or none.
TEST(WindowPlacement, StoredGeometryIsClampedToTheMonitorsAndTheMinimum) {
  const std::vector<ScreenArea> one = {{0, 0, 1920, 1050}};
  // The second monitor starts where the first one ends and reaches 200 higher, so a negative y can
  // be a valid position.
  const std::vector<ScreenArea> two = {{0, 0, 1920, 1050}, {1920, -200, 1280, 1024}};
  struct Case {
    const char* name;
    ScreenArea stored;
    std::vector<ScreenArea> monitors;
    int width, height;
    // Empty means that no position is given, which is not the same as 0, 0.
    std::optional<int> x, y;
  } cases[] = {
      {"fits as it is", {100, 80, 1240, 760}, one, 1240, 760, 100, 80},
      {"larger than any monitor", {0, 0, 65536, 65536}, one, 1920, 1050, 0, 0},
      {"below the minimum", {10, 10, 200, 100}, one, 640, 400, 10, 10},
      {"negative size", {10, 10, -5, INT_MIN}, one, 640, 400, 10, 10},
      {"far off to the right, no overflow",
       {2147483600, 2147483600, 1240, 760},
       one,
       1240,
       760,
       std::nullopt,
       std::nullopt},
      {"far off to the left",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       one,
       1920,
       1050,
       std::nullopt,
       std::nullopt},
      {"hanging over the right edge", {1500, 900, 1240, 760}, one, 1240, 760, 680, 290},
      {"on the second monitor, above the first one's top",
       {2000, -150, 800, 600},
       two,
       800,
       600,
       2000,
       -150},
      {"the minimum wins on a small monitor", {0, 0, 300, 200}, {{0, 0, 600, 380}}, 640, 400, 0, 0},
      {"no monitor known", {50, 60, 99999, 700}, {}, 16384, 700, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // A window over the edge is moved, not shrunk: x 1500 with width 1240 becomes 1920 - 1240 =
    // 680, and y 900 with height 760 becomes 1050 - 760 = 290.
    const WindowPlacement p = place_stored_window(c.stored, 640, 400, c.monitors);
    EXPECT_EQ(p.width, c.width) << c.name;
    EXPECT_EQ(p.height, c.height) << c.name;
    EXPECT_EQ(p.x, c.x) << c.name;
    EXPECT_EQ(p.y, c.y) << c.name;
  }
}

}  // namespace
}  // namespace tarnwick::gui
