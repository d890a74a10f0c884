#pragma once
// Internal: one toolkit context and its frames, shared by the window and the headless
// harness. Everything that outlives a frame (fonts, style, widget memory, input queue,
// pending clipboard copies and addresses, textures to free) lives here.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/context.h"
#include "gui/font_atlas.h"
#include "gui/headless.h"
#include "gui/input.h"
#include "gui/painter.h"
#include "gui/panels.h"
#include "gui/run_loop.h"
#include "gui/style.h"

struct ImGuiContext;
struct ImFontAtlas;
struct ImDrawData;
struct ImGuiIO;

namespace tarnwick::gui {

// One input event from the platform (or from a test script).
struct RawEvent {
  enum class Type { PointerMove, PointerGone, Button, Scroll, Key, Text };
  Type type = Type::PointerMove;
  Vec2 pos;
  PointerButton button = PointerButton::Primary;
  bool down = false;
  Vec2 scroll;  // lines, positive down / right
  int native = -1;
  Key key = Key::None;
  Modifiers modifiers;
  bool repeat = false;
  char32_t ch = 0;
};

// What the window or the harness does for the driver.
class DriverBackend {
 public:
  virtual ~DriverBackend() = default;
  virtual std::uint64_t create_texture(int width, int height, const std::uint8_t* rgba) = 0;
  virtual void destroy_texture(std::uint64_t id) = 0;
  // The font atlas was rebuilt; upload it and return its texture id.
  virtual std::uint64_t upload_font_atlas(ImFontAtlas& atlas, std::uint64_t old_id) = 0;
  // Any thread: end a wait for events.
  virtual void wake() = 0;
  virtual std::string clipboard_text() = 0;
};

struct PanelMemory {
  float size = 0;          // dragged or remembered size, 0 when none
  float content_size = 0;  // what the content took in the last frame
};

struct GridState {
  std::vector<float> widths;      // column widths known from earlier frames
  std::vector<float> now_widths;  // measured in this frame
  std::size_t column = 0;
  float row_top = 0;
  float row_height = 0;
  float left = 0;
  float spacing_x = 0;
  float spacing_y = 0;
};

struct LabelSelection {
  Id label;
  std::size_t anchor = 0;  // byte offsets into the label's text
  std::size_t cursor = 0;
  bool dragging = false;
};

class Driver : public ContextServices {
 public:
  using Clock = std::chrono::steady_clock;
  Driver(DriverBackend& backend, bool record_drawing);
  ~Driver() override;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  Context context() const { return context_; }

  // -- events and frames (UI thread)
  void push_event(const RawEvent& event) { events_.push_back(event); }
  bool has_pending_input() const { return !events_.empty(); }
  struct FrameArgs {
    Vec2 screen_size;  // points
    float pixels_per_point = 1;
    float delta_time = 1.0f / 60;
    AppHooks* app = nullptr;
    const std::function<void(Root&)>* ui = nullptr;
  };
  struct FrameResult {
    std::vector<std::string> copied;
    std::vector<std::string> urls;
    CursorIcon cursor = CursorIcon::Default;
    bool wants_another_frame = false;
  };
  FrameResult frame(const FrameArgs& args);
  ImDrawData* draw_data() const;
  // Frees textures whose last handle is gone (UI thread, drawing context current).
  void free_released_textures();
  void shutdown_textures();

  // -- repaint requests (any thread)
  std::optional<Clock::time_point> next_repaint() const;
  void clear_repaint_before(Clock::time_point t);

  // -- the toolkit's store (ImGui's state and the panel sizes, plus the window's geometry)
  std::string save_store();
  void load_store(const std::string& text);
  struct StoredGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
  };
  std::optional<StoredGeometry> stored_geometry;   // read from the store
  std::optional<StoredGeometry> current_geometry;  // written to the store

  // -- ContextServices
  void wake(Clock::time_point when) override;
  void copy_text(std::string text) override;
  void open_url(std::string url) override;
  TextureHandle load_texture(std::string_view name, int width, int height,
                             std::span<const std::uint8_t> rgba) override;
  void set_fonts(const FontDefinitions& fonts) override;
  void set_style(const Style& style) override;
  const Style& style() const override { return style_; }

  // -- for regions and widgets during a frame
  ImGuiContext* imgui() const { return imgui_; }
  FontAtlas& fonts() { return atlas_; }
  BakedFont font(const FontId& id) { return atlas_.font(id); }
  Input& input() { return input_; }
  float pixels_per_point() const { return ppp_; }
  void record(DrawnItem item) {
    if (record_) drawn_.push_back(std::move(item));
  }
  const std::vector<DrawnItem>& drawn() const { return drawn_; }
  void set_cursor(CursorIcon icon) { cursor_ = icon; }
  void repaint_next_frame() { repaint_next_ = true; }
  PanelMemory& panel(Id id) { return panels_[id.value()]; }
  GridState& grid(Id id) { return grids_[id.value()]; }
  // The sizes of regions drawn only while in view, from the last frame each was drawn.
  std::unordered_map<std::uint32_t, Vec2>& in_view_sizes() { return in_view_sizes_; }
  std::optional<LabelSelection>& label_selection() { return selection_; }
  std::set<int>& menus_to_close() { return menus_to_close_; }
  // Popup levels whose submenu entry the pointer is over in this frame.
  std::set<int>& submenu_hovered() { return submenu_hovered_; }
  void modal_shown(std::uint32_t popup_id) { modals_shown_.insert(popup_id); }
  // Keyboard focus: requests by identity, and the text field that holds the focus.
  Id focus_request() const { return focus_request_; }
  void set_focus_request(Id id);
  void clear_focus_request() { focus_request_ = Id(); }
  // The field being edited, with its text as the frame left it.
  void note_focused_field(Id id, const std::string& text);
  const std::string* edited_text(Id id) const {
    return id == focused_field_ ? &focused_field_text_ : nullptr;
  }
  Id focused() const;
  // Keyboard focus of the other widgets (buttons, rows), moved by Tab and Shift+Tab through
  // the widgets in drawing order. A widget that can take it registers itself when drawn;
  // true when it holds the focus, and then its mark is painted over it at the end of the frame.
  bool focusable(Id id, const Rect& rect, const Painter& painter, bool text_field = false);
  // A Space or Enter press still in this frame's input (the UI hook may have taken them),
  // taken now: activates the focused widget.
  bool take_activation();
  // How many widgets the keyboard activated so far (menus close after one of their entries).
  int keyboard_activations() const { return keyboard_activations_; }
  void set_keyboard_activations(int n) { keyboard_activations_ = n; }
  // Regions drawn inside the modal area; while one is shown only they take the focus.
  void enter_modal() { ++modal_depth_; }
  void leave_modal() { --modal_depth_; }
  // Hides a removed key press from the toolkit's own widgets for the rest of the frame and
  // until the key is released.
  void swallow_key(int native);
  std::uint64_t font_texture() const { return font_texture_; }
  const ImFontAtlas& font_atlas() const;

 private:
  ImGuiIO& io() const;
  void install_key_map();
  void install_store_handler();
  void apply_style();
  void apply_events();
  void clear_frame_state();
  void close_unshown_modals();
  // After the hooks: Tab presses move the focus, a focus whose widget is gone is dropped, and
  // the focus mark is painted.
  void finish_keyboard_focus();
  void move_keyboard_focus(bool backwards);

  DriverBackend& backend_;
  bool record_;
  ImGuiContext* imgui_ = nullptr;
  Context context_;
  FontAtlas atlas_;
  Style style_;
  Input input_;
  float ppp_ = 1;
  std::uint64_t font_texture_ = 0;

  std::deque<RawEvent> events_;
  std::set<int> swallowed_;
  std::vector<DrawnItem> drawn_;
  CursorIcon cursor_ = CursorIcon::Default;
  bool repaint_next_ = false;
  std::unordered_map<std::uint32_t, PanelMemory> panels_;
  std::unordered_map<std::uint32_t, GridState> grids_;
  std::unordered_map<std::uint32_t, Vec2> in_view_sizes_;
  std::optional<LabelSelection> selection_;
  std::set<int> menus_to_close_;
  std::set<int> submenu_hovered_;
  std::set<std::uint32_t> modals_shown_;
  Id focus_request_;
  int focus_request_age_ = 0;
  Id focused_field_;
  std::uint32_t focused_field_imgui_ = 0;
  std::string focused_field_text_;
  struct Focusable {
    Id id;
    bool text_field = false;
    bool in_modal = false;
  };
  std::vector<Focusable> focus_order_;  // this frame's, in drawing order
  Id keyboard_focus_;
  struct FocusMark {
    Painter painter;
    Rect rect;
    Id id;
  };
  std::optional<FocusMark> focus_mark_;
  int modal_depth_ = 0;
  int keyboard_activations_ = 0;
  bool modal_was_shown_ = false;  // in the frame before
  std::string clipboard_buffer_;

  mutable std::mutex mutex_;  // guards what other threads touch
  std::optional<Clock::time_point> next_repaint_;
  std::vector<std::string> pending_copies_;
  std::vector<std::string> pending_urls_;
  struct Releaser;
  std::shared_ptr<Releaser> releaser_;
};

// The toolkit's id of the text field with identity `id`.
std::uint32_t text_field_imgui_id(Id id);

}  // namespace tarnwick::gui
