/*
 * Runs a GLFW window for the loop and turns its callbacks into raw events in points for the
 * driver. The order is start_glfw, open, place, then waiting or polling, which is when GLFW
 * delivers input. Callbacks find their object through the window's user pointer and leave two
 * flags, one for "something happened" and one for "draw again", which the loop takes and clears.
 * The normal geometry is tracked along the way, so it is still known when the window ends up
 * maximized.
 */
#include "gui/glfw_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "gui/gl_window.h"
#include "gui/keys.h"
#include "gui/window_placement.h"

namespace tarnwick::gui {
namespace {

// GLFW calls the error callback on the thread that caused the error, so the text is guarded.
std::mutex glfw_error_mutex;
std::string glfw_error;

// The description is valid only until the callback returns, hence the copy. A later error replaces
// an earlier one.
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

}  // namespace

std::optional<RunError> start_glfw() {
  // Set before glfwInit, which GLFW allows, so that a failed start has its reason recorded.
  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return RunError{"cannot open a window: " + last_glfw_error()};
  return std::nullopt;
}

// Window objects must be gone by now, since their destructor still hands its handles to GLFW.
void stop_glfw() {
  glfwTerminate();
}

// The OpenGL context goes with the window, so whatever needs the context has to be released before
// this runs. After a failed open the handles are null and are skipped.
GlfwWindow::~GlfwWindow() {
  if (window_) glfwDestroyWindow(window_);
  for (GLFWcursor* c : cursors_)
    if (c) glfwDestroyCursor(c);
}

std::optional<RunError> GlfwWindow::open(const WindowOptions& options) {
  // Hints persist between windows, so they are reset first.
  glfwDefaultWindowHints();
  // Hidden until place has set size and position, so the window doesn't appear in one spot and
  // jump to another.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  if (!options.app_id.empty()) {
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
  }
  // GLFW rejects sizes below 1; an inner size of 0.4 rounds to 0 and is raised to 1.
  const int w = std::max(1, static_cast<int>(std::lround(options.inner_size.x)));
  const int h = std::max(1, static_cast<int>(std::lround(options.inner_size.y)));
  window_ = glfwCreateWindow(w, h, options.title.c_str(), nullptr, nullptr);
  if (!window_) return RunError{"cannot create the window: " + last_glfw_error()};
  glfwMakeContextCurrent(window_);
  // Needs the current context set just above. Swaps then wait for one vertical refresh.
  glfwSwapInterval(1);
  float sx = 1, sy = 1;
  glfwGetWindowContentScale(window_, &sx, &sy);
  ppp_ = sx > 0 ? sx : 1;
  // The limits are in window units, so points are scaled: 400 points at a scale of 1.5 become 600.
  // There is no upper limit.
  if (options.min_inner_size) {
    glfwSetWindowSizeLimits(window_, static_cast<int>(options.min_inner_size->x * ppp_),
                            static_cast<int>(options.min_inner_size->y * ppp_), GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
  }
  // An icon needs 4 bytes a pixel, so 16 by 16 takes at least 1024 bytes; a shorter buffer is
  // skipped rather than read past its end. GLFW copies the pixels during the call, and the cast
  // only satisfies its struct.
  if (options.icon && options.icon->width > 0 && options.icon->height > 0 &&
      options.icon->rgba.size() >=
          static_cast<std::size_t>(options.icon->width) * options.icon->height * 4) {
    GLFWimage image{options.icon->width, options.icon->height,
                    const_cast<unsigned char*>(options.icon->rgba.data())};
    glfwSetWindowIcon(window_, 1, &image);
  }
  // Must come before the callbacks are installed, as they reach this object through the pointer.
  // The object has to stay at its address from here on.
  glfwSetWindowUserPointer(window_, this);
  install_callbacks();
  // set_cursor indexes this array by the CursorIcon value, so the order here must follow that
  // enum.
  cursors_[0] = glfwCreateStandardCursor(GLFW_ARROW_CURSOR);
  cursors_[1] = glfwCreateStandardCursor(GLFW_HAND_CURSOR);
  cursors_[2] = glfwCreateStandardCursor(GLFW_IBEAM_CURSOR);
  cursors_[3] = glfwCreateStandardCursor(GLFW_HRESIZE_CURSOR);
  cursors_[4] = glfwCreateStandardCursor(GLFW_VRESIZE_CURSOR);
  return std::nullopt;
}

void GlfwWindow::place(const WindowOptions& options,
                       const std::optional<Driver::StoredGeometry>& stored) {
  if (options.persist_window && stored && stored->width > 0 && stored->height > 0) {
    // The store is a file anyone can edit: a size the X server refuses ends the program
    // before it could rewrite the file, so nothing of it reaches the window system unchecked.
    std::vector<ScreenArea> areas;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
      ScreenArea a;
      glfwGetMonitorWorkarea(monitors[i], &a.x, &a.y, &a.width, &a.height);
      areas.push_back(a);
    }
    // The stored size is already in window units, so the minimum is scaled to match before the two
    // are compared.
    int min_w = 1, min_h = 1;
    if (options.min_inner_size) {
      min_w = static_cast<int>(options.min_inner_size->x * ppp_);
      min_h = static_cast<int>(options.min_inner_size->y * ppp_);
    }
    const WindowPlacement p = place_stored_window(
        {stored->x, stored->y, stored->width, stored->height}, min_w, min_h, areas);
    glfwSetWindowSize(window_, p.width, p.height);
    // Without a usable position the stored size still holds, and the position or centring of the
    // options decides the place below.
    if (p.x && p.y) {
      glfwSetWindowPos(window_, *p.x, *p.y);
      positioned_ = true;
    }
    // Maximizing comes last, so that the size and position set above are what the window returns
    // to when it is restored.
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
      // In a work area 1920 wide, a window of 1200 gets an offset of 360. One of 2000 would get
      // -40 and is held at 0, which keeps its top-left corner reachable.
      glfwSetWindowPos(window_, mx + std::max(0, (mw - ww) / 2), my + std::max(0, (mh - wh) / 2));
    }
  }
  glfwShowWindow(window_);
}

// GLFW requires a finite timeout that isn't negative. wake ends the wait early.
void GlfwWindow::wait_events(std::chrono::duration<double> timeout) {
  glfwWaitEventsTimeout(timeout.count());
}

void GlfwWindow::poll_events() {
  glfwPollEvents();
}

bool GlfwWindow::should_close() const {
  return glfwWindowShouldClose(window_);
}

GlfwWindow::PixelSize GlfwWindow::framebuffer_size() const {
  PixelSize size;
  glfwGetFramebufferSize(window_, &size.width, &size.height);
  return size;
}

void GlfwWindow::swap_buffers() {
  glfwSwapBuffers(window_);
}

void GlfwWindow::set_clipboard(const std::string& text) {
  glfwSetClipboardString(window_, text.c_str());
}

void GlfwWindow::set_cursor(CursorIcon icon) {
  // The loop may ask for the same cursor again and again; GLFW is called only on a change.
  if (icon == cursor_) return;
  cursor_ = icon;
  // The remainder keeps the index within the five cursors. A cursor that could not be created is
  // null, which GLFW takes as the default arrow.
  glfwSetCursor(window_, cursors_[static_cast<int>(icon) % 5]);
}

Driver::StoredGeometry GlfwWindow::geometry() const {
  Driver::StoredGeometry g = last_normal_;
  g.maximized = glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE;
  return g;
}

// Maximized and minimised states are passed over so that last_normal_ keeps the size to return to.
// Until the first call its width and height are whatever the record starts with.
void GlfwWindow::note_geometry() {
  if (glfwGetWindowAttrib(window_, GLFW_MAXIMIZED) == GLFW_TRUE ||
      glfwGetWindowAttrib(window_, GLFW_ICONIFIED) == GLFW_TRUE)
    return;
  glfwGetWindowPos(window_, &last_normal_.x, &last_normal_.y);
  glfwGetWindowSize(window_, &last_normal_.width, &last_normal_.height);
}

std::uint64_t GlfwWindow::create_texture(int width, int height, const std::uint8_t* rgba) {
  return gl_create_texture(width, height, rgba);
}

void GlfwWindow::destroy_texture(std::uint64_t id) {
  gl_destroy_texture(id);
}

// The old id is unused because the renderer keeps track of its own texture and frees it.
std::uint64_t GlfwWindow::upload_font_atlas(ImFontAtlas& atlas, std::uint64_t) {
  return gl_upload_font_atlas(atlas);
}

// GLFW allows this call from any thread, so work done elsewhere can rouse a loop blocked in
// wait_events.
void GlfwWindow::wake() {
  glfwPostEmptyEvent();
}

std::string GlfwWindow::clipboard_text() {
  // GLFW owns the returned string, so it is copied. Null, as when the clipboard holds no text,
  // becomes an empty string.
  const char* t = glfwGetClipboardString(window_);
  return t ? t : "";
}

GlfwWindow& GlfwWindow::of(GLFWwindow* w) {
  return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w));
}

// Goes from window units to framebuffer pixels, then to points. With window and framebuffer both
// 1200 wide and a scale of 1.5, x = 300 becomes 200. A window of zero size uses a ratio of 1 to
// avoid dividing by zero.
Vec2 GlfwWindow::to_points(double x, double y) const {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  const float sx = ww > 0 ? static_cast<float>(fw) / ww : 1;
  const float sy = wh > 0 ? static_cast<float>(fh) / wh : 1;
  return {static_cast<float>(x) * sx / ppp_, static_cast<float>(y) * sy / ppp_};
}

void GlfwWindow::push(const RawEvent& e) {
  if (driver_) driver_->push_event(e);
  // Set even with no driver attached, so the loop still notices the activity.
  events_ = true;
}

// GLFW takes plain function pointers, so these lambdas capture nothing and get the object from
// of(w).
void GlfwWindow::install_callbacks() {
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
    // GLFW numbers the left, right and middle buttons 0 to 2; extra buttons are dropped here so
    // they don't pass for the middle one.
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
    // GLFW reports scrolling up as positive, and both axes are flipped: dy = 1 arrives as -1.
    e.scroll = {static_cast<float>(-dx), static_cast<float>(-dy)};
    of(w).push(e);
  });
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) {
    // GLFW reports a key it doesn't know as -1.
    if (key < 0) return;
    RawEvent e;
    e.type = RawEvent::Type::Key;
    e.native = key;
    e.key = logical_key(key);
    e.modifiers = modifiers_of(mods);
    // A held key that repeats is sent as down with repeat set, so only a release clears down.
    e.down = action != GLFW_RELEASE;
    e.repeat = action == GLFW_REPEAT;
    of(w).push(e);
  });
  // Text comes as code points after the keyboard layout is applied, separately from the key
  // events.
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
    // to_points divides by this scale, so a value of zero or less falls back to 1.
    of(w).ppp_ = sx > 0 ? sx : 1;
    of(w).events_ = true;
  });
}

}  // namespace tarnwick::gui
