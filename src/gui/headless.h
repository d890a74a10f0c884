#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/input.h"
#include "gui/panels.h"
#include "gui/run_loop.h"

namespace tarnwick::gui {

// Something drawn in the last frame, as tests see it.
struct DrawnItem {
  enum class Kind { Text, Rect, Circle, Line, Image, TextField };
  Kind kind = Kind::Text;
  Rect rect;         // on the screen, points
  std::string text;  // texts; a text field's content (its hint while empty)
  Color color;       // the text colour, the fill, or the stroke colour
  Rect clip;         // what was visible of it
};

// Frames without a window or drawing context, with scripted pointer, key and text input.
// Clipboard copies and opened addresses are recorded instead of carried out. Each frame
// advances the toolkit's time by 1/60 s.
class HeadlessHarness {
 public:
  struct Options {
    Vec2 size{1240, 760};  // points
    float pixels_per_point = 1;
  };
  HeadlessHarness();
  explicit HeadlessHarness(const Options& options);
  ~HeadlessHarness();
  HeadlessHarness(const HeadlessHarness&) = delete;
  HeadlessHarness& operator=(const HeadlessHarness&) = delete;

  Context context() const;

  // One frame: the logic hook (for an AppHooks) and then the UI hook.
  void step(const std::function<void(Root&)>& ui);
  void step(AppHooks& app);
  // Frames until the scripted input is used up; at least one, and one more after input so
  // that what the input changed is drawn.
  void run(const std::function<void(Root&)>& ui);
  void run(AppHooks& app);

  // Scripted input, taken by the next frames (a press and its release go to separate frames).
  void move_pointer(Vec2 pos);
  void press(PointerButton button);
  void release(PointerButton button);
  void click(Vec2 pos, PointerButton button = PointerButton::Primary);
  void right_click(Vec2 pos) { click(pos, PointerButton::Secondary); }
  void double_click(Vec2 pos);
  void scroll(Vec2 pos, float lines_down);
  // A press and release of `key` with the modifiers held; `repeats` auto-repeated presses
  // follow the first one before the release. `keypad`: the number-pad key (digits, Enter).
  void key(Key key, Modifiers modifiers = {}, int repeats = 0, bool keypad = false);
  void type_text(std::string_view text);
  // Several presses in one frame (the combinations are held and released together).
  void keys_in_one_frame(const std::vector<std::pair<Key, Modifiers>>& presses);

  // What the last frame drew, in drawing order.
  const std::vector<DrawnItem>& drawn() const;
  std::optional<DrawnItem> find_text(std::string_view part) const;
  std::vector<DrawnItem> find_texts(std::string_view part) const;
  std::vector<std::string> recorded_clipboard() const;
  std::vector<std::string> recorded_urls() const;
  CursorIcon cursor() const;
  std::size_t frames() const;
  Vec2 pointer() const;

  // The size in pixels of the baked font atlas.
  Vec2 font_atlas_size() const;
  // Textures freed so far (their last handle was dropped before a frame).
  std::size_t textures_freed() const;
  // The toolkit's store as it would be written now, and reading one in (window geometry,
  // panel sizes, the toolkit's own state).
  std::string store_text();
  void load_store_text(const std::string& text);

  // Repaint requests made through the context since the last frame.
  std::optional<Context::Clock::time_point> repaint_request() const;
  // Sleeps until a repaint request is due (or `timeout` passed); true when one came.
  bool wait_for_repaint(std::chrono::milliseconds timeout);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarnwick::gui
