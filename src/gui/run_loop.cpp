#include "gui/run_loop.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <mutex>
#include <string_view>

#include "gui/driver.h"
#include "gui/gl_window.h"
#include "gui/keys.h"
#include "gui/store.h"
#include "os/env.h"
#include "os/open_url.h"

namespace tarnwick::gui {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto store_interval = std::chrono::seconds(30);

std::mutex glfw_error_mutex;
std::string glfw_error;

void on_glfw_error(int, const char* description) {
  std::lock_guard lock(glfw_error_mutex);
  glfw_error = description ? description : "";
}

std::string last_glfw_error() {
  std::lock_guard lock(glfw_error_mutex);
  return glfw_error.empty() ? std::string("no reason given") : glfw_error;
}

Modifiers modifiers_of(int mods) {
  return {(mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0, (mods & GLFW_MOD_ALT) != 0};
}

// The window: GLFW for the window and its input, OpenGL 3 for drawing.
class Window final : public DriverBackend {
 public:
  ~Window() override {
    if (window_) glfwDestroyWindow(window_);
    for (GLFWcursor* c : cursors_)
      if (c) glfwDestroyCursor(c);
  }

  std::optional<RunError> open(const WindowOptions& options) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    if (!options.app_id.empty()) {
      glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
      glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    }
    const int w = std::max(1, static_cast<int>(std::lround(options.inner_size.x)));
    const int h = std::max(1, static_cast<int>(std::lround(options.inner_size.y)));
    window_ = glfwCreateWindow(w, h, options.title.c_str(), nullptr, nullptr);
    if (!window_) return RunError{"cannot create the window: " + last_glfw_error()};
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(1);
    float sx = 1, sy = 1;
    glfwGetWindowContentScale(window_, &sx, &sy);
    ppp_ = sx > 0 ? sx : 1;
    if (options.min_inner_size) {
      glfwSetWindowSizeLimits(window_, static_cast<int>(options.min_inner_size->x * ppp_),
                              static_cast<int>(options.min_inner_size->y * ppp_), GLFW_DONT_CARE,
                              GLFW_DONT_CARE);
    }
    if (options.icon && options.icon->width > 0 && options.icon->height > 0 &&
        options.icon->rgba.size() >=
            static_cast<std::size_t>(options.icon->width) * options.icon->height * 4) {
      GLFWimage image{options.icon->width, options.icon->height,
                      const_cast<unsigned char*>(options.icon->rgba.data())};
      glfwSetWindowIcon(window_, 1, &image);
    }
    glfwSetWindowUserPointer(window_, this);
    install_callbacks();
    cursors_[0] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
    cursors_[1] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
    cursors_[2] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
    cursors_[3] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
    cursors_[4] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
    return std::nullopt;
  }

  // Size and place: remembered geometry first, else the position or centring of the options.
  void place(const WindowOptions& options, const std::optional<Driver::StoredGeometry>& stored) {
    if (options.persist_window && stored && stored->width > 0 && stored->height > 0) {
      glfwSetWindowSize(window_, stored->width, stored->height);
      if (on_some_monitor(stored->x, stored->y, stored->width, stored->height)) {
        glfwSetWindowPos(window_, stored->x, stored->y);
        positioned_ = true;
      }
      if (stored->maximized) glfwMaximizeWindow(window_);
    }
    if (!positioned_ && options.position) {
      glfwSetWindowPos(window_, static_cast<int>(options.position->x * ppp_),
                       static_cast<int>(options.position->y * ppp_));
      positioned_ = true;
    }
    if (!positioned_ && options.centered) {
      if (GLFWmonitor* m = glfwGetPrimaryMonitor()) {
        int mx = 0, my = 0, mw = 0, mh = 0, ww = 0, wh = 0;
        glfwGetMonitorWorkarea(m, &mx, &my, &mw, &mh);
        glfwGetWindowSize(window_, &ww, &wh);
        glfwSetWindowPos(window_, mx + std::max(0, (mw - ww) / 2), my + std::max(0, (mh - wh) / 2));
      }
    }
    glfwShowWindow(window_);
  }

  void attach(Driver* driver) { driver_ = driver; }

  GLFWwindow* handle() const { return window_; }
  float pixels_per_point() const { return ppp_; }
  bool take_events() { return std::exchange(events_, false); }
  // The window's picture must be drawn again (shown, resized, uncovered).
  bool take_damage() { return std::exchange(damaged_, false); }

  Driver::StoredGeometry geometry() const {
    Driver::StoredGeometry g = last_normal_;
    g.maximized = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE;
    return g;
  }
  void note_geometry() {
    if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE ||
        glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE)
      return;
    glfwGetWindowPos(window_, &last_normal_.x, &last_normal_.y);
    glfwGetWindowSize(window_, &last_normal_.width, &last_normal_.height);
  }

  void set_cursor(CursorIcon icon) {
    if (icon == cursor_) return;
    cursor_ = icon;
    glfwSetCursor(window_, cursors_[static_cast<int>(icon) % 5]);
  }

  // -- DriverBackend
  std::uint64_t create_texture(int width, int height, const std::uint8_t* rgba) override {
    return gl_create_texture(width, height, rgba);
  }
  void destroy_texture(std::uint64_t id) override { gl_destroy_texture(id); }
  std::uint64_t upload_font_atlas(ImFontAtlas& atlas, std::uint64_t) override {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(atlas.TexID));
  }
  void wake() override { glfwPostEmptyEvent(); }
  std::string clipboard_text() override {
    const char* t = glfwGetClipboardString(window_);
    return t ? t : "";
  }

 private:
  static Window& of(GLFWwindow* w) { return *static_cast<Window*>(glfwGetWindowUserPointer(w)); }

  Vec2 to_points(double x, double y) const {
    int ww = 0, wh = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    const float sx = ww > 0 ? static_cast<float>(fw) / ww : 1;
    const float sy = wh > 0 ? static_cast<float>(fh) / wh : 1;
    return {static_cast<float>(x) * sx / ppp_, static_cast<float>(y) * sy / ppp_};
  }

  void push(const RawEvent& e) {
    if (driver_) driver_->push_event(e);
    events_ = true;
  }

  void install_callbacks() {
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
      RawEvent e;
      e.type = RawEvent::Type::PointerMove;
      e.pos = of(w).to_points(x, y);
      of(w).push(e);
    });
    glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int entered) {
      if (entered) return;
      RawEvent e;
      e.type = RawEvent::Type::PointerGone;
      of(w).push(e);
    });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
      if (button > 2) return;
      RawEvent e;
      e.type = RawEvent::Type::Button;
      e.button = button == GLFW_MOUSE_BUTTON_LEFT    ? PointerButton::Primary
                 : button == GLFW_MOUSE_BUTTON_RIGHT ? PointerButton::Secondary
                                                     : PointerButton::Middle;
      e.down = action == GLFW_PRESS;
      of(w).push(e);
    });
    glfwSetScrollCallback(window_, [](GLFWwindow* w, double dx, double dy) {
      RawEvent e;
      e.type = RawEvent::Type::Scroll;
      e.scroll = {static_cast<float>(-dx), static_cast<float>(-dy)};
      of(w).push(e);
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) {
      if (key < 0) return;
      RawEvent e;
      e.type = RawEvent::Type::Key;
      e.native = key;
      e.key = logical_key(key);
      e.modifiers = modifiers_of(mods);
      e.down = action != GLFW_RELEASE;
      e.repeat = action == GLFW_REPEAT;
      of(w).push(e);
    });
    glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int c) {
      RawEvent e;
      e.type = RawEvent::Type::Text;
      e.ch = c;
      of(w).push(e);
    });
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) {
      of(w).events_ = true;
      of(w).damaged_ = true;
    });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int, int) {
      of(w).events_ = true;
      of(w).damaged_ = true;
      of(w).note_geometry();
    });
    glfwSetWindowPosCallback(window_, [](GLFWwindow* w, int, int) { of(w).note_geometry(); });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int) { of(w).events_ = true; });
    glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float sx, float) {
      of(w).ppp_ = sx > 0 ? sx : 1;
      of(w).events_ = true;
    });
  }

  bool on_some_monitor(int x, int y, int w, int h) const {
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
      int mx = 0, my = 0, mw = 0, mh = 0;
      glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
      // The title bar area must be reachable.
      if (x + w > mx + 40 && x < mx + mw - 40 && y >= my - 10 && y < my + mh - 40) return true;
    }
    (void)h;
    return false;
  }

  GLFWwindow* window_ = nullptr;
  GLFWcursor* cursors_[5] = {};
  CursorIcon cursor_ = CursorIcon::Default;
  float ppp_ = 1;
  bool events_ = true;
  bool damaged_ = true;
  bool positioned_ = false;
  Driver* driver_ = nullptr;
  Driver::StoredGeometry last_normal_;
};

struct ShotRequest {
  std::filesystem::path file;
  int frames = 30;
};

// A fingerprint of what a frame draws: equal fingerprints draw the same picture.
std::size_t fingerprint(const ImDrawData* data, int width, int height) {
  std::size_t h = std::hash<int>{}(width)*31 + std::hash<int>{}(height);
  auto mix = [&h](const void* p, std::size_t n) {
    h = h * 1099511628211ull ^
        std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), n));
  };
  if (!data) return h;
  for (int i = 0; i < data->CmdListsCount; ++i) {
    const ImDrawList* l = data->CmdLists[i];
    mix(l->VtxBuffer.Data, static_cast<std::size_t>(l->VtxBuffer.size_in_bytes()));
    mix(l->IdxBuffer.Data, static_cast<std::size_t>(l->IdxBuffer.size_in_bytes()));
    for (const ImDrawCmd& c : l->CmdBuffer) {
      mix(&c.ClipRect, sizeof c.ClipRect);
      mix(&c.TextureId, sizeof c.TextureId);
      mix(&c.ElemCount, sizeof c.ElemCount);
      mix(&c.IdxOffset, sizeof c.IdxOffset);
      mix(&c.VtxOffset, sizeof c.VtxOffset);
    }
  }
  return h;
}

std::optional<ShotRequest> shot_request() {
  auto file = os::env_var("TARNWICK_SHOT");
  if (!file || file->empty()) return std::nullopt;
  ShotRequest r{*file, 30};
  if (auto n = os::env_var("TARNWICK_SHOT_FRAMES")) {
    int v = 0;
    const auto [p, ec] = std::from_chars(n->data(), n->data() + n->size(), v);
    if (ec == std::errc() && p == n->data() + n->size() && v > 0) r.frames = v;
  }
  return r;
}

}  // namespace

std::optional<RunError> run(std::string_view app_name, const WindowOptions& options,
                            const AppCreator& app_creator) {
  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return RunError{"cannot open a window: " + last_glfw_error()};
  struct Terminate {
    ~Terminate() { glfwTerminate(); }
  } terminate;

  Window window;
  if (auto error = window.open(options)) return error;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  std::optional<RunError> result;
  {
    Driver driver(window, false);
    window.attach(&driver);
    ImGui::SetCurrentContext(driver.imgui());
    if (!ImGui_ImplOpenGL3_Init("#version 130")) {
      window.attach(nullptr);
      return RunError{"cannot set up OpenGL drawing"};
    }

    const auto folder = store_folder(app_name);
    const std::optional<std::filesystem::path> store_file =
        folder ? std::optional(*folder / store_file_name) : std::nullopt;
    std::string last_written;
    if (store_file)
      if (auto text = read_store(*store_file)) {
        driver.load_store(*text);
        last_written = *text;
      }
    window.place(options, driver.stored_geometry);
    window.note_geometry();

    const auto shot = shot_request();
    CreationContext creation{driver.context()};
    CreatedApp created =
        app_creator ? app_creator(creation) : CreatedApp{RunError{"no application"}};
    std::unique_ptr<App> app;
    if (auto* error = std::get_if<RunError>(&created)) {
      result = *error;
    } else {
      app = std::move(std::get<std::unique_ptr<App>>(created));
    }

    auto save = [&] {
      if (!store_file) return;
      if (options.persist_window) driver.current_geometry = window.geometry();
      const std::string text = driver.save_store();
      if (text != last_written && write_store(*store_file, text)) last_written = text;
    };

    auto last_frame = Clock::now();
    std::size_t shown = 0;  // fingerprint of the picture on the screen
    auto next_save = Clock::now() + store_interval;
    bool another = true;
    int shot_frames = 0;
    while (app && !glfwWindowShouldClose(window.handle())) {
      const auto now = Clock::now();
      if (!shot && !another && !driver.has_pending_input()) {
        // Asleep until input, a repaint request or the next store write.
        auto until = next_save;
        if (auto r = driver.next_repaint()) until = std::min(until, *r);
        if (until > now) {
          glfwWaitEventsTimeout(std::chrono::duration<double>(until - now).count());
        } else {
          glfwPollEvents();
        }
      } else {
        glfwPollEvents();
      }
      const auto t = Clock::now();
      const auto due = driver.next_repaint();
      const bool input = window.take_events();
      const bool damaged = window.take_damage();
      if (!(shot || another || input || driver.has_pending_input() || (due && *due <= t))) {
        if (t >= next_save) {
          save();
          next_save = t + store_interval;
        }
        continue;
      }
      driver.clear_repaint_before(t);

      int fw = 0, fh = 0;
      glfwGetFramebufferSize(window.handle(), &fw, &fh);
      const float ppp = window.pixels_per_point();
      Driver::FrameArgs args;
      args.screen_size = {static_cast<float>(fw) / ppp, static_cast<float>(fh) / ppp};
      args.pixels_per_point = ppp;
      args.delta_time = std::max(1e-4f, std::chrono::duration<float>(t - last_frame).count());
      args.app = app.get();
      last_frame = t;
      ImGui::SetCurrentContext(driver.imgui());
      ImGui_ImplOpenGL3_NewFrame();
      const auto out = driver.frame(args);

      // A frame that draws what is on the screen already is not drawn again (an idle
      // window's once-a-second frames then cost only the hooks).
      const std::size_t print = fingerprint(driver.draw_data(), fw, fh);
      if (shot || damaged || print != shown) {
        glViewport(0, 0, fw, fh);
        const Color bg = driver.style().visuals.panel_fill;
        glClearColor(bg.r / 255.f, bg.g / 255.f, bg.b / 255.f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(driver.draw_data());
        if (shot && ++shot_frames >= shot->frames) {
          if (!gl_write_png(shot->file, fw, fh))
            result = RunError{"cannot write the screenshot " + shot->file.string()};
          break;
        }
        glfwSwapBuffers(window.handle());
        shown = print;
      }

      if (!out.copied.empty()) glfwSetClipboardString(window.handle(), out.copied.back().c_str());
      for (const auto& url : out.urls) os::open_url(url);
      window.set_cursor(out.cursor);
      another = out.wants_another_frame;
      if (t >= next_save) {
        save();
        next_save = t + store_interval;
      }
    }
    if (app) save();
    app.reset();  // the application's textures go with it, while drawing still works
    driver.shutdown_textures();
    ImGui::SetCurrentContext(driver.imgui());
    ImGui_ImplOpenGL3_Shutdown();
    window.attach(nullptr);
  }
  ImGui::SetCurrentContext(previous);
  return result;
}

}  // namespace tarnwick::gui
