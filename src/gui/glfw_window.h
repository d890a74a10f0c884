#pragma once
// Internal: the run loop's window. GLFW makes the window and delivers its input, which goes to
// the driver as raw events; the loop sees only this interface.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gui/driver.h"
#include "gui/run_loop.h"

struct GLFWwindow;
struct GLFWcursor;

namespace tarnwick::gui {

// GLFW for the whole process: started before the first window, stopped after the last.
std::optional<RunError> start_glfw();
void stop_glfw();

class GlfwWindow final : public DriverBackend {
 public:
  GlfwWindow() = default;
  ~GlfwWindow() override;
  GlfwWindow(const GlfwWindow&) = delete;
  GlfwWindow& operator=(const GlfwWindow&) = delete;

  // Makes the hidden window and its OpenGL 3 context, current on this thread.
  std::optional<RunError> open(const WindowOptions& options);
  // Size and place: remembered geometry first, else the position or centring of the options;
  // then shows the window.
  void place(const WindowOptions& options, const std::optional<Driver::StoredGeometry>& stored);
  // The driver that receives the input events; null to stop delivering them.
  void attach(Driver* driver) { driver_ = driver; }

  // Waits for events at most `timeout`; with a zero timeout only takes what is there.
  void wait_events(std::chrono::duration<double> timeout);
  void poll_events();
  bool should_close() const;
  struct PixelSize {
    int width = 0;
    int height = 0;
  };
  PixelSize framebuffer_size() const;
  void swap_buffers();
  void set_clipboard(const std::string& text);
  void set_cursor(CursorIcon icon);

  float pixels_per_point() const { return ppp_; }
  bool take_events() { return std::exchange(events_, false); }
  // The window's picture must be drawn again (shown, resized, uncovered).
  bool take_damage() { return std::exchange(damaged_, false); }

  // The normal (not maximized) geometry last seen, with whether the window is maximized.
  Driver::StoredGeometry geometry() const;
  void note_geometry();

  // -- DriverBackend
  std::uint64_t create_texture(int width, int height, const std::uint8_t* rgba) override;
  void destroy_texture(std::uint64_t id) override;
  std::uint64_t upload_font_atlas(ImFontAtlas& atlas, std::uint64_t old_id) override;
  void wake() override;
  std::string clipboard_text() override;

 private:
  static GlfwWindow& of(GLFWwindow* w);
  Vec2 to_points(double x, double y) const;
  void push(const RawEvent& e);
  void install_callbacks();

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

}  // namespace tarnwick::gui
