/*
 * Runs one ImGui context for a window: each call of `frame` applies the queued input, lets the
 * application draw, and returns what the run loop has to act on. Clipboard copies and web
 * addresses are queued under `mutex_` and handed over at the end of a frame, while repaint
 * requests are merged into a single time. Dropped texture handles put their ids in a separate
 * shared queue, which `frame` empties after rendering. ImGui works on a global current context, so
 * this one is made current before such calls.
 */
#include "gui/driver.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace tarnwick::gui {

// Handles refer to this queue weakly and may outlive the driver. Releasing only notes the id,
// since a handle can be dropped on any thread.
struct Driver::Releaser : TextureReleaser {
  std::mutex mutex;
  std::vector<std::uint64_t> ids;
  void release(std::uint64_t id) override {
    std::lock_guard lock(mutex);
    ids.push_back(id);
  }
};

// The length 0 makes ImGui read up to the terminating null. Fields share the label and differ by
// the seed taken from their `Id`.
std::uint32_t text_field_imgui_id(Id id) {
  return ImHashStr("##text_field", 0, id.value());
}

Driver::Driver(DriverBackend& backend, bool record_drawing)
    : backend_(backend), record_(record_drawing), releaser_(std::make_shared<Releaser>()) {
  // Remembered so that building a second driver leaves the context already in use as the current
  // one.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  imgui_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the run loop keeps the store
  io.LogFilename = nullptr;
  io.IniSavingRate = 30.0f;
  io.ConfigInputTextCursorBlink = false;  // a blinking cursor would keep the window busy
  io.ConfigWindowsMoveFromTitleBarOnly = true;
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  install_key_map();
  // ImGui, `context_` and `input_` all keep `this`, so the driver must stay at its address.
  io.ClipboardUserData = this;
  io.SetClipboardTextFn = [](void* user, const char* text) {
    static_cast<Driver*>(user)->copy_text(text ? text : "");
  };
  io.GetClipboardTextFn = [](void* user) -> const char* {
    auto* d = static_cast<Driver*>(user);
    // ImGui uses the returned pointer after this function has ended, so the text lives in a member
    // until the next read.
    d->clipboard_buffer_ = d->backend_.clipboard_text();
    return d->clipboard_buffer_.c_str();
  };
  // The panel sizes and the window geometry go into the toolkit's store.
  install_store_handler();

  style_ = Style::light();
  apply_style();
  context_ = Context::with_services(this);
  input_.driver_ = this;
  if (previous) ImGui::SetCurrentContext(previous);
}

Driver::~Driver() {
  // Copies of the context may outlive the driver. Detaching takes their shared lock, so a call in
  // progress finishes first and later ones do nothing.
  context_.detach();
  ImGui::DestroyContext(imgui_);
}

ImGuiIO& Driver::io() const {
  return imgui_->IO;
}

const ImFontAtlas& Driver::font_atlas() const {
  return *imgui_->IO.Fonts;
}

ImDrawData* Driver::draw_data() const {
  ImGui::SetCurrentContext(imgui_);
  return ImGui::GetDrawData();
}

void Driver::wake(Clock::time_point when) {
  {
    std::lock_guard lock(mutex_);
    // Only the earliest time is kept: with a repaint due in 100 ms, a request for 500 ms changes
    // nothing.
    if (!next_repaint_ || when < *next_repaint_) next_repaint_ = when;
  }
  backend_.wake();
}

std::optional<Driver::Clock::time_point> Driver::next_repaint() const {
  std::lock_guard lock(mutex_);
  return next_repaint_;
}

void Driver::clear_repaint_before(Clock::time_point t) {
  std::lock_guard lock(mutex_);
  // A time equal to `t` counts as served; a later one stays.
  if (next_repaint_ && *next_repaint_ <= t) next_repaint_.reset();
}

void Driver::copy_text(std::string text) {
  {
    std::lock_guard lock(mutex_);
    pending_copies_.push_back(std::move(text));
  }
  backend_.wake();
}

void Driver::open_url(std::string url) {
  {
    std::lock_guard lock(mutex_);
    pending_urls_.push_back(std::move(url));
  }
  backend_.wake();
}

TextureHandle Driver::load_texture(std::string_view name, int width, int height,
                                   std::span<const std::uint8_t> rgba) {
  (void)name;  // names only label textures
  if (width <= 0 || height <= 0) return {};
  // Widened before multiplying: 50,000 by 50,000 pixels is 2,500,000,000, too much for a 32-bit
  // int. A longer buffer is accepted.
  if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return {};
  const std::uint64_t id = backend_.create_texture(width, height, rgba.data());
  if (id == 0) return {};
  return TextureHandle(id, width, height, releaser_);
}

void Driver::free_released_textures() {
  std::vector<std::uint64_t> ids;
  {
    std::lock_guard lock(releaser_->mutex);
    // The swap keeps the lock short: the backend is called without it, and ids released meanwhile
    // wait for the next call.
    ids.swap(releaser_->ids);
  }
  for (auto id : ids) backend_.destroy_texture(id);
}

void Driver::shutdown_textures() {
  // Comes before the releaser is replaced, because ids still queued would be lost with it.
  free_released_textures();
  // Handles still held elsewhere no longer reach a drawing context.
  releaser_ = std::make_shared<Releaser>();
}

// Must run before the application draws: a modal left in `modals_shown_` from the last frame would
// count as shown and stay open.
void Driver::clear_frame_state() {
  drawn_.clear();
  cursor_ = CursorIcon::Default;
  repaint_next_ = false;
  menus_to_close_.clear();
  submenu_hovered_.clear();
  modals_shown_.clear();
  focus_order_.clear();
  focus_mark_.reset();
}

void Driver::close_unshown_modals() {
  // A modal that was not drawn this frame is closed, so it stops taking the input.
  ImGuiContext& g = *imgui_;
  for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
    const ImGuiPopupData& p = g.OpenPopupStack[i];
    const bool modal = p.Window && (p.Window->Flags & ImGuiWindowFlags_Modal);
    if (modal && !modals_shown_.count(p.PopupId)) {
      // Closes this level and everything stacked on it, hence the `break`. If modal A lies under
      // menu B and A was not drawn, both go. The `false` leaves the focus where it is.
      ImGui::ClosePopupToLevel(i, false);
      break;
    }
  }
}

Driver::FrameResult Driver::frame(const FrameArgs& args) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(imgui_);
  ImGuiIO& io = ImGui::GetIO();
  ppp_ = args.pixels_per_point > 0 ? args.pixels_per_point : 1;
  // ImGui uses the atlas from `NewFrame` on, so the fonts, their texture and the default font are
  // settled before it.
  if (atlas_.needs_rebuild(ppp_)) {
    atlas_.rebuild(*io.Fonts, ppp_);
    font_texture_ = backend_.upload_font_atlas(*io.Fonts, font_texture_);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
    io.FontDefault = atlas_.font(style_.font(TextStyle::Body)).font;
  }
  // Noted before `apply_events`, which works on the same queue.
  const bool had_input = !events_.empty();
  apply_events();
  io.DisplaySize = ImVec2(args.screen_size.x, args.screen_size.y);
  io.DisplayFramebufferScale = ImVec2(ppp_, ppp_);
  // ImGui requires a time step above zero after its first frame, so anything else becomes 1/60 s.
  io.DeltaTime = args.delta_time > 0 ? args.delta_time : 1.0f / 60;
  clear_frame_state();

  ImGui::NewFrame();
  // Counted from age 0, a request lasts two frames and is dropped in the third before the
  // application draws. Otherwise an unmet one would ask for frames without end.
  if (!focus_request_.is_none() && ++focus_request_age_ > 2) focus_request_ = Id();
  Root root(this, Rect{{0, 0}, args.screen_size});
  // `app` takes precedence over `ui`; with neither, an empty frame is rendered.
  if (args.app) {
    args.app->logic(context_);
    args.app->ui(root);
  } else if (args.ui && *args.ui) {
    (*args.ui)(root);
  }
  // Both steps need the finished interface and must come before `Render`, which ends the ImGui
  // frame.
  finish_keyboard_focus();
  close_unshown_modals();
  ImGui::Render();
  free_released_textures();

  FrameResult out;
  {
    std::lock_guard lock(mutex_);
    // Takes texts queued between frames as well as those from this one, and leaves the queue empty
    // so none is delivered twice.
    out.copied.swap(pending_copies_);
    out.urls.swap(pending_urls_);
  }
  out.cursor = cursor_;
  // A cursor chosen by the interface wins; ImGui's own is used only when there is none.
  if (cursor_ == CursorIcon::Default) {
    switch (ImGui::GetMouseCursor()) {
      case ImGuiMouseCursor_TextInput:
        out.cursor = CursorIcon::Text;
        break;
      case ImGuiMouseCursor_Hand:
        out.cursor = CursorIcon::PointingHand;
        break;
      case ImGuiMouseCursor_ResizeEW:
        out.cursor = CursorIcon::ResizeHorizontal;
        break;
      case ImGuiMouseCursor_ResizeNS:
        out.cursor = CursorIcon::ResizeVertical;
        break;
      default:
        break;
    }
  }
  // Input earns one further frame. That frame, if it had no input, does not ask again for this
  // reason, so an idle window comes to rest.
  out.wants_another_frame = had_input || repaint_next_ || !events_.empty() ||
                            atlas_.needs_rebuild(ppp_) || !focus_request_.is_none();
  if (previous && previous != imgui_) ImGui::SetCurrentContext(previous);
  return out;
}

}  // namespace tarnwick::gui
