/*
 * Drives the interface without a window: scripted calls only queue RawEvents, and step or run
 * later feed them to the driver frame by frame. Impl is both the state behind the harness and the
 * backend its own driver calls, so textures become counters and the clipboard becomes a list.
 * After each frame, Impl::frame gathers copies, URLs and the cursor for the recorded_ and query
 * methods. The drawn items stay in the driver and describe the latest frame. Only the wake counter
 * is guarded by the mutex; wait_for_repaint sleeps on it.
 */
#include "gui/headless.h"

#include <imgui.h>

#include <condition_variable>
#include <mutex>

#include "base/utf.h"
#include "gui/driver.h"
#include "gui/keys.h"

namespace tarnwick::gui {

struct HeadlessHarness::Impl : DriverBackend {
  explicit Impl(const Options& o) : options(o), driver(*this, true) {}

  // Ids come from a counter that starts at 1 and is raised before use, so the first texture gets 2
  // and none gets 0. The pixels are ignored.
  std::uint64_t create_texture(int, int, const std::uint8_t*) override { return ++next_texture; }
  void destroy_texture(std::uint64_t) override { ++textures_freed; }
  std::uint64_t upload_font_atlas(ImFontAtlas& atlas, std::uint64_t old_id) override {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels makes ImGui bake the atlas if it is not built yet, which also sets the
    // size that font_atlas_size reads. A nonzero old id is kept, so rebuilding the atlas does not
    // use up a new one.
    atlas.GetTexDataAsAlpha8(&pixels, &w, &h);
    return old_id != 0 ? old_id : ++next_texture;
  }
  void wake() override {
    // Counting under the mutex means a waiter that has read the counter but is not yet asleep
    // cannot miss this wake.
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  }
  // A paste sees the latest recorded copy, or an empty text before the first one.
  std::string clipboard_text() override { return clipboard.empty() ? "" : clipboard.back(); }

  void frame(AppHooks* app, const std::function<void(Root&)>* ui) {
    Driver::FrameArgs args;
    args.screen_size = options.size;
    args.pixels_per_point = options.pixels_per_point;
    args.app = app;
    args.ui = ui;
    // Done before the frame runs, so this call cannot drop a repaint request that the frame itself
    // makes.
    driver.clear_repaint_before(Driver::Clock::now());
    const auto out = driver.frame(args);
    // Copies and URLs pile up over all frames, while cursor and wants_more hold only the latest
    // frame's values.
    for (auto& t : out.copied) clipboard.push_back(t);
    for (auto& u : out.urls) urls.push_back(u);
    cursor = out.cursor;
    wants_more = out.wants_another_frame;
    ++frames;
  }

  // Runs at least 2 frames, even without input, and at most 202 (1 + 200 + 1). The bound stops a
  // loop whose UI never lets the queue drain; events left by then stay queued. A frame's wish for
  // another one does not prolong the run.
  void run(AppHooks* app, const std::function<void(Root&)>* ui) {
    frame(app, ui);
    // Until the input is used up, then once more so that its effects are drawn.
    for (int guard = 0; guard < 200 && driver.has_pending_input(); ++guard) frame(app, ui);
    frame(app, ui);
  }

  void key_event(int native, Key key, Modifiers mods, bool down, bool repeat) {
    RawEvent e;
    e.type = RawEvent::Type::Key;
    e.native = native;
    e.key = key;
    e.modifiers = mods;
    e.down = down;
    e.repeat = repeat;
    driver.push_event(e);
  }
  // Sends one event per named modifier, each carrying the whole combination: Ctrl+Shift gives two
  // events that both say ctrl and shift. The logical key is None, so only the native code tells
  // them apart.
  void hold(Modifiers mods, bool down) {
    if (mods.ctrl) key_event(native_ctrl(), Key::None, mods, down, false);
    if (mods.shift) key_event(native_shift(), Key::None, mods, down, false);
    if (mods.alt) key_event(native_alt(), Key::None, mods, down, false);
  }

  Options options;
  Driver driver;
  std::uint64_t next_texture = 1;
  std::size_t textures_freed = 0;
  std::vector<std::string> clipboard;
  std::vector<std::string> urls;
  CursorIcon cursor = CursorIcon::Default;
  bool wants_more = false;
  std::size_t frames = 0;
  // Outside the screen until the first move_pointer.
  Vec2 pointer{-1, -1};
  std::mutex mutex;
  std::condition_variable woken;
  std::uint64_t wakes = 0;
};

HeadlessHarness::HeadlessHarness() : HeadlessHarness(Options{}) {}
HeadlessHarness::HeadlessHarness(const Options& options) : impl_(std::make_unique<Impl>(options)) {}
HeadlessHarness::~HeadlessHarness() = default;

Context HeadlessHarness::context() const {
  return impl_->driver.context();
}

void HeadlessHarness::step(const std::function<void(Root&)>& ui) {
  impl_->frame(nullptr, &ui);
}
void HeadlessHarness::step(AppHooks& app) {
  impl_->frame(&app, nullptr);
}
void HeadlessHarness::run(const std::function<void(Root&)>& ui) {
  impl_->run(nullptr, &ui);
}
void HeadlessHarness::run(AppHooks& app) {
  impl_->run(&app, nullptr);
}

void HeadlessHarness::move_pointer(Vec2 pos) {
  RawEvent e;
  e.type = RawEvent::Type::PointerMove;
  e.pos = pos;
  impl_->driver.push_event(e);
  // Updated when the move is queued, so pointer() can be ahead of what the frames have seen.
  impl_->pointer = pos;
}

void HeadlessHarness::press(PointerButton button) {
  RawEvent e;
  e.type = RawEvent::Type::Button;
  e.button = button;
  e.down = true;
  impl_->driver.push_event(e);
}

void HeadlessHarness::release(PointerButton button) {
  RawEvent e;
  e.type = RawEvent::Type::Button;
  e.button = button;
  e.down = false;
  impl_->driver.push_event(e);
}

// The move is queued first so that the press lands at `pos`. No frame runs here.
void HeadlessHarness::click(Vec2 pos, PointerButton button) {
  move_pointer(pos);
  press(button);
  release(button);
}

// The second press needs no move, because the pointer is still at `pos` from the click.
void HeadlessHarness::double_click(Vec2 pos) {
  click(pos);
  press(PointerButton::Primary);
  release(PointerButton::Primary);
}

void HeadlessHarness::scroll(Vec2 pos, float lines_down) {
  move_pointer(pos);
  RawEvent e;
  e.type = RawEvent::Type::Scroll;
  e.scroll = {0, lines_down};
  impl_->driver.push_event(e);
}

// The modifiers enclose the key events. Ctrl+A with 2 repeats queues six events: Ctrl down, A
// down, A repeated twice, A up, Ctrl up. With `keypad`, a key that has no number-pad code is sent
// with native code -1 but keeps its logical key.
void HeadlessHarness::key(Key key, Modifiers modifiers, int repeats, bool keypad) {
  const int native = keypad ? native_keypad_key(key) : native_key(key);
  impl_->hold(modifiers, true);
  impl_->key_event(native, key, modifiers, true, false);
  for (int i = 0; i < repeats; ++i) impl_->key_event(native, key, modifiers, true, true);
  impl_->key_event(native, key, modifiers, false, false);
  impl_->hold(modifiers, false);
}

void HeadlessHarness::keys_in_one_frame(const std::vector<std::pair<Key, Modifiers>>& presses) {
  // The union of all modifiers is held, yet each press carries its own: for Ctrl+A and Shift+B
  // both modifiers go down, then A is sent with ctrl only and B with shift only.
  Modifiers all;
  for (const auto& [k, m] : presses) {
    all.ctrl |= m.ctrl;
    all.shift |= m.shift;
    all.alt |= m.alt;
  }
  impl_->hold(all, true);
  for (const auto& [k, m] : presses) impl_->key_event(native_key(k), k, m, true, false);
  // Releases come after all the presses; a release in between would split the presses over several
  // frames.
  for (const auto& [k, m] : presses) impl_->key_event(native_key(k), k, m, false, false);
  impl_->hold(all, false);
}

void HeadlessHarness::type_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = decode_utf8(text, i, c);
    RawEvent e;
    e.type = RawEvent::Type::Text;
    // When decoding yields no length, one replacement character is sent and one byte skipped, so
    // the loop moves on for malformed text too.
    e.ch = n > 0 ? c : U'\uFFFD';
    impl_->driver.push_event(e);
    i += n > 0 ? n : 1;
  }
}

const std::vector<DrawnItem>& HeadlessHarness::drawn() const {
  return impl_->driver.drawn();
}

// Returns a copy of the first match in drawing order, so it stays valid after later frames. The
// search is case-sensitive, and an empty `part` matches the first text or text field.
std::optional<DrawnItem> HeadlessHarness::find_text(std::string_view part) const {
  for (const auto& d : drawn())
    if ((d.kind == DrawnItem::Kind::Text || d.kind == DrawnItem::Kind::TextField) &&
        d.text.find(part) != std::string::npos)
      return d;
  return std::nullopt;
}

std::vector<DrawnItem> HeadlessHarness::find_texts(std::string_view part) const {
  std::vector<DrawnItem> out;
  for (const auto& d : drawn())
    if ((d.kind == DrawnItem::Kind::Text || d.kind == DrawnItem::Kind::TextField) &&
        d.text.find(part) != std::string::npos)
      out.push_back(d);
  return out;
}

std::vector<std::string> HeadlessHarness::recorded_clipboard() const {
  return impl_->clipboard;
}
std::vector<std::string> HeadlessHarness::recorded_urls() const {
  return impl_->urls;
}
CursorIcon HeadlessHarness::cursor() const {
  return impl_->cursor;
}
std::size_t HeadlessHarness::frames() const {
  return impl_->frames;
}
Vec2 HeadlessHarness::pointer() const {
  return impl_->pointer;
}

Vec2 HeadlessHarness::font_atlas_size() const {
  const ImFontAtlas& atlas = impl_->driver.font_atlas();
  return {static_cast<float>(atlas.TexWidth), static_cast<float>(atlas.TexHeight)};
}

std::size_t HeadlessHarness::textures_freed() const {
  return impl_->textures_freed;
}
std::string HeadlessHarness::store_text() {
  return impl_->driver.save_store();
}
void HeadlessHarness::load_store_text(const std::string& text) {
  impl_->driver.load_store(text);
}

std::optional<Context::Clock::time_point> HeadlessHarness::repaint_request() const {
  return impl_->driver.next_repaint();
}

// Looks again after each wake, since a new request may be due earlier than the one being waited
// for. A due request is tested before the timeout, so a zero timeout still reports it.
bool HeadlessHarness::wait_for_repaint(std::chrono::milliseconds timeout) {
  const auto deadline = Context::Clock::now() + timeout;
  std::unique_lock lock(impl_->mutex);
  while (true) {
    const auto next = impl_->driver.next_repaint();
    const auto now = Context::Clock::now();
    if (next && *next <= now) return true;
    if (now >= deadline) return false;
    // Sleeps to whichever comes first: with a request 500 ms away and a timeout of 100 ms, it
    // wakes at 100 ms and returns false.
    const auto until = next ? std::min(*next, deadline) : deadline;
    const auto seen = impl_->wakes;
    // The lock is held from reading the counter until the wait releases it, so no wake slips in
    // between. Comparing counts also filters out spurious wake-ups.
    impl_->woken.wait_until(lock, until, [&] { return impl_->wakes != seen; });
  }
}

}  // namespace tarnwick::gui
