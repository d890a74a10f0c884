#pragma once
#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/input.h"
#include "gui/style.h"
#include "gui/ui.h"
#include "gui/widgets.h"

namespace tarnwick::gui {

class Driver;

// A top, bottom or side panel. Top and bottom panels are as high as their content (at
// least `min_size`) and side panels start at `default_size` wide; a resizable panel is
// dragged at its inner edge within min_size … max_size, and the toolkit remembers the size.
struct PanelOptions {
  Frame frame;
  bool resizable = true;
  bool separator = true;  // a line in the non-interactive stroke along the inner edge
  float min_size = 20;
  float max_size = infinity;
  float default_size = 0;
};

enum class Side { Left, Right };

// The window's root region, handed to the UI hook each frame. Panels are added in order:
// each takes its strip of what the earlier ones left; the central panel takes the rest.
class Root {
 public:
  void top_panel(Id id, const PanelOptions& options, const Ui::Content& content);
  void bottom_panel(Id id, const PanelOptions& options, const Ui::Content& content);
  void side_panel(Side side, Id id, const PanelOptions& options, const Ui::Content& content);
  void central_panel(const Frame& frame, const Ui::Content& content);
  // A modal area above the panels, centred on the window, without title bar, not movable,
  // over a backdrop covering the whole window; while it is shown only it takes the pointer
  // and the keyboard, and clicks on the backdrop do nothing. Shown in the frames in which it
  // is called.
  void modal(Id id, const Ui::Content& content);

  Input& input() const;
  Context ctx() const;
  const Style& style() const;
  Rect screen_rect() const;

 private:
  friend class Driver;
  explicit Root(Driver* driver, Rect screen) : driver_(driver), available_(screen) {}
  enum class Edge { Top, Bottom, Left, Right };
  void edge_panel(Edge edge, Id id, const PanelOptions& options, const Ui::Content& content);
  Driver* driver_ = nullptr;
  Rect available_;
};

}  // namespace tarnwick::gui
