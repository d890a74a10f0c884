#include "gui/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace tarnwick::gui {

namespace {

// Beyond any monitor and below what X11 accepts (its sizes are 16-bit).
constexpr int largest_side = 16384;

int clamp_side(int stored, int minimum, int largest) {
  const int low = std::clamp(minimum, 1, largest_side);
  const int high = std::max(low, std::min(largest, largest_side));
  return std::clamp(stored, low, high);
}

// Where a window of `size` starting at `at` goes to fit into [start, start + length), as far
// as it can; in 64 bits, so that no sum overflows.
int fit(std::int64_t at, std::int64_t size, std::int64_t start, std::int64_t length) {
  const std::int64_t last = start + std::max<std::int64_t>(0, length - size);
  return static_cast<int>(std::clamp(at, start, last));
}

}  // namespace

WindowPlacement place_stored_window(const ScreenArea& stored, int min_width, int min_height,
                                    std::span<const ScreenArea> monitors) {
  int widest = 0, tallest = 0;
  for (const auto& m : monitors) {
    widest = std::max(widest, m.width);
    tallest = std::max(tallest, m.height);
  }
  WindowPlacement out;
  out.width = clamp_side(stored.width, min_width, widest > 0 ? widest : largest_side);
  out.height = clamp_side(stored.height, min_height, tallest > 0 ? tallest : largest_side);

  const std::int64_t x = stored.x, y = stored.y, w = out.width, h = out.height;
  for (const auto& m : monitors) {
    if (m.width <= 0 || m.height <= 0) continue;
    const std::int64_t mx = m.x, my = m.y, mw = m.width, mh = m.height;
    if (!(x + w > mx && x < mx + mw && y + h > my && y < my + mh)) continue;
    out.x = fit(x, w, mx, mw);
    out.y = fit(y, out.height, my, mh);
    break;
  }
  return out;
}

}  // namespace tarnwick::gui
