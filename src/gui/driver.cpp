#include "gui/driver.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "gui/keys.h"

namespace tarnwick::gui {

struct Driver::Releaser : TextureReleaser {
  std::mutex mutex;
  std::vector<std::uint64_t> ids;
  void release(std::uint64_t id) override {
    std::lock_guard lock(mutex);
    ids.push_back(id);
  }
};

namespace {

constexpr const char* store_type = "Tarnwick";

ImVec4 to_vec4(Color c) {
  return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
}

}  // namespace

std::uint32_t text_field_imgui_id(Id id) {
  return ImHashStr("##text_field", 0, id.value());
}

Driver::Driver(DriverBackend& backend, bool record_drawing)
    : backend_(backend), record_(record_drawing), releaser_(std::make_shared<Releaser>()) {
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
  io.KeyMap[ImGuiKey_Tab] = native_key(Key::Tab);
  io.KeyMap[ImGuiKey_LeftArrow] = native_key(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = native_key(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = native_key(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = native_key(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = native_key(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = native_key(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = native_key(Key::Home);
  io.KeyMap[ImGuiKey_End] = native_key(Key::End);
  io.KeyMap[ImGuiKey_Insert] = native_key(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = native_key(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = native_key(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = native_key(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = native_key(Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = native_key(Key::Escape);
  io.KeyMap[ImGuiKey_KeyPadEnter] = native_keypad_key(Key::Enter);
  io.KeyMap[ImGuiKey_A] = native_key(Key::A);
  io.KeyMap[ImGuiKey_C] = native_key(Key::C);
  io.KeyMap[ImGuiKey_V] = native_key(Key::V);
  io.KeyMap[ImGuiKey_X] = native_key(Key::X);
  io.KeyMap[ImGuiKey_Y] = native_key(Key::Y);
  io.KeyMap[ImGuiKey_Z] = native_key(Key::Z);
  io.ClipboardUserData = this;
  io.SetClipboardTextFn = [](void* user, const char* text) {
    static_cast<Driver*>(user)->copy_text(text ? text : "");
  };
  io.GetClipboardTextFn = [](void* user) -> const char* {
    auto* d = static_cast<Driver*>(user);
    d->clipboard_buffer_ = d->backend_.clipboard_text();
    return d->clipboard_buffer_.c_str();
  };

  // The panel sizes and the window geometry go into the toolkit's store.
  ImGuiSettingsHandler handler;
  handler.TypeName = store_type;
  handler.TypeHash = ImHashStr(store_type);
  handler.UserData = this;
  handler.ReadOpenFn = [](ImGuiContext*, ImGuiSettingsHandler* h, const char* name) -> void* {
    auto* d = static_cast<Driver*>(h->UserData);
    if (std::strcmp(name, "Window") == 0) return &d->stored_geometry;
    unsigned id = 0;
    if (std::sscanf(name, "Panel %x", &id) == 1) return &d->panels_[id];
    return nullptr;
  };
  handler.ReadLineFn = [](ImGuiContext*, ImGuiSettingsHandler* h, void* entry, const char* line) {
    auto* d = static_cast<Driver*>(h->UserData);
    if (entry == &d->stored_geometry) {
      StoredGeometry g = d->stored_geometry.value_or(StoredGeometry{});
      int a = 0, b = 0;
      if (std::sscanf(line, "Pos=%d,%d", &a, &b) == 2) {
        g.x = a;
        g.y = b;
      } else if (std::sscanf(line, "Size=%d,%d", &a, &b) == 2) {
        g.width = a;
        g.height = b;
      } else if (std::sscanf(line, "Maximized=%d", &a) == 1) {
        g.maximized = a != 0;
      }
      d->stored_geometry = g;
      return;
    }
    float size = 0;
    if (std::sscanf(line, "Size=%f", &size) == 1 && size > 0)
      static_cast<PanelMemory*>(entry)->size = size;
  };
  handler.WriteAllFn = [](ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
    auto* d = static_cast<Driver*>(h->UserData);
    if (const auto& g = d->current_geometry ? d->current_geometry : d->stored_geometry) {
      out->appendf("[%s][Window]\nPos=%d,%d\nSize=%d,%d\nMaximized=%d\n\n", store_type, g->x, g->y,
                   g->width, g->height, g->maximized ? 1 : 0);
    }
    std::map<std::uint32_t, float> sorted;
    for (const auto& [id, p] : d->panels_)
      if (p.size > 0) sorted[id] = p.size;
    for (const auto& [id, size] : sorted)
      out->appendf("[%s][Panel %08x]\nSize=%.1f\n\n", store_type, id, size);
  };
  imgui_->SettingsHandlers.push_back(handler);

  style_ = Style::light();
  apply_style();
  context_ = Context::with_services(this);
  input_.driver_ = this;
  if (previous) ImGui::SetCurrentContext(previous);
}

Driver::~Driver() {
  context_.detach();
  ImGui::DestroyContext(imgui_);
}

ImDrawData* Driver::draw_data() const {
  ImGui::SetCurrentContext(imgui_);
  return ImGui::GetDrawData();
}

void Driver::apply_style() {
  ImGui::SetCurrentContext(imgui_);
  ImGuiStyle& s = ImGui::GetStyle();
  s = ImGuiStyle();
  ImGui::StyleColorsLight(&s);
  const Visuals& v = style_.visuals;
  const Spacing& sp = style_.spacing;
  s.WindowRounding = v.window_rounding;
  s.WindowBorderSize = 0;
  s.ChildRounding = 0;
  s.ChildBorderSize = 0;
  s.PopupRounding = v.menu_rounding;
  s.PopupBorderSize = v.window_stroke.width;
  s.WindowPadding = ImVec2(sp.menu_margin.left, sp.menu_margin.top);
  s.FramePadding = ImVec2(sp.button_padding.x, sp.button_padding.y);
  s.FrameRounding = v.widgets.inactive.rounding;
  s.FrameBorderSize = 0;
  s.ItemSpacing = ImVec2(sp.item_spacing.x, sp.item_spacing.y);
  s.ItemInnerSpacing = ImVec2(sp.icon_spacing, sp.item_spacing.y);
  s.ScrollbarRounding = 4;
  s.ScrollbarSize = 12;
  s.GrabRounding = v.widgets.inactive.rounding;
  s.WindowMinSize = ImVec2(1, 1);
  s.DisplaySafeAreaPadding = ImVec2(0, 0);
  s.Colors[ImGuiCol_Text] = to_vec4(v.widgets.noninteractive.fg_stroke.color);
  s.Colors[ImGuiCol_TextDisabled] = to_vec4(Color::hex(0xa0a5ae));
  s.Colors[ImGuiCol_WindowBg] = to_vec4(v.panel_fill);
  s.Colors[ImGuiCol_ChildBg] = to_vec4(Color::transparent());
  s.Colors[ImGuiCol_PopupBg] = to_vec4(v.window_fill);
  s.Colors[ImGuiCol_Border] = to_vec4(v.window_stroke.color);
  s.Colors[ImGuiCol_BorderShadow] = to_vec4(Color::transparent());
  s.Colors[ImGuiCol_FrameBg] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_FrameBgHovered] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_FrameBgActive] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_TextSelectedBg] = to_vec4(v.selection.bg_fill);
  s.Colors[ImGuiCol_ModalWindowDimBg] = to_vec4(v.modal_backdrop);
  s.Colors[ImGuiCol_NavHighlight] = to_vec4(v.selection.stroke.color);
  s.Colors[ImGuiCol_ScrollbarBg] = to_vec4(Color::transparent());
  s.Colors[ImGuiCol_Separator] = to_vec4(v.widgets.noninteractive.bg_stroke.color);
  for (const auto& [style, font] : style_.text_styles) atlas_.want_size(font);
}

void Driver::set_fonts(const FontDefinitions& fonts) {
  atlas_.set_definitions(fonts);
  for (const auto& [style, font] : style_.text_styles) atlas_.want_size(font);
}

void Driver::set_style(const Style& style) {
  style_ = style;
  apply_style();
}

void Driver::set_theme(Theme theme) {
  // Only the light look exists; a dark preference keeps it.
  (void)theme;
}

void Context::change_style(const std::function<void(Style&)>& change) const {
  call_services([&](ContextServices& s) {
    Style copy = s.style();
    change(copy);
    s.set_style(copy);
  });
}

void Driver::wake(Clock::time_point when) {
  {
    std::lock_guard lock(mutex_);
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
    ids.swap(releaser_->ids);
  }
  for (auto id : ids) backend_.destroy_texture(id);
}

void Driver::shutdown_textures() {
  free_released_textures();
  // Handles still held elsewhere no longer reach a drawing context.
  releaser_ = std::make_shared<Releaser>();
}

void Driver::set_focus_request(Id id) {
  focus_request_ = id;
  focus_request_age_ = 0;
}

void Driver::note_focused_field(Id id) {
  focused_field_ = id;
  focused_field_imgui_ = text_field_imgui_id(id);
}

Id Driver::focused() const {
  if (!focus_request_.is_none()) return focus_request_;
  if (focused_field_imgui_ != 0 && imgui_->ActiveId == focused_field_imgui_) return focused_field_;
  return Id();
}

void Driver::swallow_key(int native) {
  if (native < 0 || native >= native_key_count) return;
  swallowed_.insert(native);
  ImGuiIO& io = imgui_->IO;
  io.KeysDown[native] = false;
  io.KeysDownDuration[native] = -1.0f;
  io.KeysDownDurationPrev[native] = -1.0f;
}

// Events go to the toolkit in order; a second change of the same button or key, and a button
// change after a pointer move (or a move after a button change), wait for the next frame, so
// that no press or release is lost and each happens where the pointer was.
void Driver::apply_events() {
  ImGuiIO& io = imgui_->IO;
  bool button_changed[5] = {};
  bool any_button_changed = false;
  bool moved = false;
  std::set<int> keys_changed;
  input_.presses_.clear();
  while (!events_.empty()) {
    const RawEvent& e = events_.front();
    bool stop = false;
    switch (e.type) {
      case RawEvent::Type::PointerMove:
        if (any_button_changed) {
          stop = true;
          break;
        }
        io.MousePos = ImVec2(e.pos.x, e.pos.y);
        moved = true;
        break;
      case RawEvent::Type::PointerGone:
        if (any_button_changed) {
          stop = true;
          break;
        }
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
      case RawEvent::Type::Button: {
        const int b = static_cast<int>(e.button);
        if (button_changed[b] || moved) {
          stop = true;
          break;
        }
        io.MouseDown[b] = e.down;
        button_changed[b] = any_button_changed = true;
        break;
      }
      case RawEvent::Type::Scroll:
        io.MouseWheel -= e.scroll.y;
        io.MouseWheelH -= e.scroll.x;
        break;
      case RawEvent::Type::Key: {
        if (e.native < 0 || e.native >= native_key_count) break;
        if (!e.repeat && keys_changed.count(e.native)) {
          stop = true;
          break;
        }
        if (e.down) {
          if (e.key != Key::None)
            input_.presses_.push_back({e.key, e.modifiers, e.repeat, e.native});
          if (!e.repeat) {
            keys_changed.insert(e.native);
            if (!swallowed_.count(e.native)) io.KeysDown[e.native] = true;
          }
        } else {
          keys_changed.insert(e.native);
          io.KeysDown[e.native] = false;
          swallowed_.erase(e.native);
        }
        const Modifiers held = modifiers_held(io.KeysDown);
        io.KeyCtrl = held.ctrl;
        io.KeyShift = held.shift;
        io.KeyAlt = held.alt;
        break;
      }
      case RawEvent::Type::Text:
        if (e.ch >= 0x20 && e.ch != 0x7f) io.AddInputCharacter(static_cast<unsigned>(e.ch));
        break;
    }
    if (stop) break;
    events_.pop_front();
  }
  input_.modifiers_ = {io.KeyCtrl, io.KeyShift, io.KeyAlt};
}

void Driver::clear_frame_state() {
  drawn_.clear();
  cursor_ = CursorIcon::Default;
  repaint_next_ = false;
  menus_to_close_.clear();
  submenu_hovered_.clear();
  modals_shown_.clear();
}

void Driver::close_unshown_modals() {
  // A modal that was not drawn this frame is closed, so it stops taking the input.
  ImGuiContext& g = *imgui_;
  for (int i = 0; i < g.OpenPopupStack.Size; ++i) {
    const ImGuiPopupData& p = g.OpenPopupStack[i];
    const bool modal = p.Window && (p.Window->Flags & ImGuiWindowFlags_Modal);
    if (modal && !modals_shown_.count(p.PopupId)) {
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
  if (atlas_.needs_rebuild(ppp_)) {
    atlas_.rebuild(*io.Fonts, ppp_);
    font_texture_ = backend_.upload_font_atlas(*io.Fonts, font_texture_);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
    io.FontDefault = atlas_.font(style_.font(TextStyle::Body)).font;
  }
  const bool had_input = !events_.empty();
  apply_events();
  io.DisplaySize = ImVec2(args.screen_size.x, args.screen_size.y);
  io.DisplayFramebufferScale = ImVec2(ppp_, ppp_);
  io.DeltaTime = args.delta_time > 0 ? args.delta_time : 1.0f / 60;
  clear_frame_state();

  ImGui::NewFrame();
  if (!focus_request_.is_none() && ++focus_request_age_ > 2) focus_request_ = Id();
  Root root(this, Rect{{0, 0}, args.screen_size});
  if (args.app) {
    args.app->logic(context_);
    args.app->ui(root);
  } else if (args.ui && *args.ui) {
    (*args.ui)(root);
  }
  close_unshown_modals();
  ImGui::Render();
  free_released_textures();

  FrameResult out;
  {
    std::lock_guard lock(mutex_);
    out.copied.swap(pending_copies_);
    out.urls.swap(pending_urls_);
  }
  out.cursor = cursor_;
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
  out.wants_another_frame = had_input || repaint_next_ || !events_.empty() ||
                            atlas_.needs_rebuild(ppp_) || !focus_request_.is_none();
  if (previous && previous != imgui_) ImGui::SetCurrentContext(previous);
  return out;
}

std::string Driver::save_store() {
  ImGui::SetCurrentContext(imgui_);
  size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  imgui_->IO.WantSaveIniSettings = false;
  return std::string(text, size);
}

void Driver::load_store(const std::string& text) {
  ImGui::SetCurrentContext(imgui_);
  ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
}

// -- Input

int Input::consume_key(Modifiers modifiers, Key key) {
  int n = 0;
  for (auto it = presses_.begin(); it != presses_.end();) {
    if (it->key == key && modifiers.matches(it->modifiers)) {
      if (driver_) driver_->swallow_key(it->native);
      it = presses_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

bool Input::key_pressed(Key key) const {
  for (const auto& p : presses_)
    if (p.key == key) return true;
  return false;
}

bool Input::any_widget_has_focus() const {
  return driver_ && !driver_->focused().is_none();
}

void Input::request_focus(Id id) {
  if (driver_) driver_->set_focus_request(id);
}

Id Input::focused() const {
  return driver_ ? driver_->focused() : Id();
}

}  // namespace tarnwick::gui
