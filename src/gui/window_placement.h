#pragma once
// Where a window remembered from an earlier run may go: the stored geometry is outside input
// (a file anyone can edit), checked against the monitors before the window system sees it.
#include <optional>
#include <span>

namespace tarnwick::gui {

// A rectangle in the window system's screen coordinates.
struct ScreenArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPlacement {
  int width = 0, height = 0;
  std::optional<int> x, y;  // absent: the window system or the options decide
};

// The stored size clamped between the minimum and the largest monitor's work area (the
// minimum wins on a smaller monitor), and the stored position kept only when the window
// overlaps a monitor, moved so that the window lies on it where it fits (else at its top
// left). All sums are formed in 64 bits: stored values may be anything an int holds.
WindowPlacement place_stored_window(const ScreenArea& stored, int min_width, int min_height,
                                    std::span<const ScreenArea> monitors);

}  // namespace tarnwick::gui
