/*
 * Runs the application's window from start to stop. GLFW, the window, the driver and the renderer
 * come up in that order, then the saved store is loaded and the application created. A loop pass
 * sleeps or polls, then goes back to waiting, perhaps after a store write, or builds a frame and
 * draws it if its fingerprint differs from the picture shown. What the frame asks for (clipboard,
 * links, cursor) is applied afterwards. Teardown goes in reverse order, also when the application
 * could not be created.
 */
#include "gui/run_loop.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "base/file_io.h"
#include "gui/driver.h"
#include "gui/gl_window.h"
#include "gui/glfw_window.h"
#include "gui/store.h"
#include "os/env.h"
#include "os/open_url.h"

namespace tarnwick::gui {
namespace {

using Clock = std::chrono::steady_clock;
// Also bounds the sleep: an idle loop wakes at least this often to see whether the store changed.
constexpr auto store_interval = std::chrono::seconds(30);

struct ShotRequest {
  std::filesystem::path file;
  int frames = 30;
};

// A fingerprint of what a frame draws: equal fingerprints draw the same picture.
std::size_t fingerprint(const ImDrawData* data, int width, int height) {
  // The size is part of the print, so a resize redraws even when the draw lists stay the same.
  std::size_t h = std::hash<int>{}(width)*31 + std::hash<int>{}(height);
  // Multiplying before the xor makes the order count: the same bytes in another place give another
  // print.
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
      // Hashed field by field, because padding bytes in the struct could differ between equal
      // commands.
      mix(&c.ClipRect, sizeof c.ClipRect);
      mix(&c.TextureId, sizeof c.TextureId);
      mix(&c.ElemCount, sizeof c.ElemCount);
      mix(&c.IdxOffset, sizeof c.IdxOffset);
      mix(&c.VtxOffset, sizeof c.VtxOffset);
    }
  }
  return h;
}

// The frame count is taken only if the whole value is a positive int: "12" gives 12, while "12x",
// "0" and "99999999999" leave the 30.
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
  if (auto error = start_glfw()) return error;
  // Declared before the window, so on every return the window is destroyed first and GLFW stopped
  // after it.
  struct Stop {
    ~Stop() { stop_glfw(); }
  } stop;

  GlfwWindow window;
  if (auto error = window.open(options)) return error;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  std::optional<RunError> result;
  {
    Driver driver(window, false);
    window.attach(&driver);
    ImGui::SetCurrentContext(driver.imgui());
    if (!gl_start_renderer()) {
      window.attach(nullptr);
      return RunError{"cannot set up OpenGL drawing"};
    }

    const auto folder = store_folder(app_name);
    const std::optional<std::filesystem::path> store_file =
        folder ? std::optional(*folder / store_file_name) : std::nullopt;
    // Starts as the text read from the file, so a store that has not changed is not written again.
    std::string last_written;
    if (store_file)
      if (auto text = read_whole_file(*store_file)) {
        driver.load_store(*text);
        last_written = *text;
      }
    // Must follow load_store, which supplies the stored geometry.
    window.place(options, driver.stored_geometry);
    window.note_geometry();

    const auto shot = shot_request();
    CreationContext creation{driver.context()};
    // An empty creator counts as an error too. On an error `app` stays null, which skips the loop
    // and the last save but not the teardown.
    CreatedApp created =
        app_creator ? app_creator(creation) : CreatedApp{RunError{"no application"}};
    std::unique_ptr<AppHooks> app;
    if (auto* error = std::get_if<RunError>(&created)) {
      result = *error;
    } else {
      app = std::move(std::get<std::unique_ptr<AppHooks>>(created));
    }

    auto save = [&] {
      if (!store_file) return;
      if (options.persist_window) driver.current_geometry = window.geometry();
      const std::string text = driver.save_store();
      // After a failed write last_written keeps its old value, so the next save tries again.
      if (text != last_written && write_file_atomically(*store_file, text)) last_written = text;
    };

    auto last_frame = Clock::now();
    std::size_t shown = 0;  // fingerprint of the picture on the screen
    auto next_save = Clock::now() + store_interval;
    bool another = true;
    int shot_frames = 0;
    while (app && !window.should_close()) {
      const auto now = Clock::now();
      if (!shot && !another && !driver.has_pending_input()) {
        // Asleep until input, a repaint request or the next store write.
        auto until = next_save;
        if (auto r = driver.next_repaint()) until = std::min(until, *r);
        if (until > now) {
          window.wait_events(until - now);
        } else {
          window.poll_events();
        }
      } else {
        window.poll_events();
      }
      // Read again because the wait may have lasted long; whether a repaint or a save is due is
      // judged by this later time.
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
      // Done before the frame runs, so that repaint requests made during the frame are kept.
      driver.clear_repaint_before(t);

      const auto [fw, fh] = window.framebuffer_size();
      const float ppp = window.pixels_per_point();
      Driver::FrameArgs args;
      args.screen_size = {static_cast<float>(fw) / ppp, static_cast<float>(fh) / ppp};
      args.pixels_per_point = ppp;
      // ImGui needs a time step above zero, even if two frames fall on the same clock reading.
      args.delta_time = std::max(1e-4f, std::chrono::duration<float>(t - last_frame).count());
      args.app = app.get();
      last_frame = t;
      ImGui::SetCurrentContext(driver.imgui());
      gl_new_frame();
      const auto out = driver.frame(args);

      // A frame that draws what is on the screen already is not drawn again (an idle
      // window's once-a-second frames then cost only the hooks).
      const std::size_t print = fingerprint(driver.draw_data(), fw, fh);
      if (shot || damaged || print != shown) {
        gl_draw(driver.draw_data(), fw, fh, driver.style().visuals.panel_fill);
        // Read back before the swap, as the back buffer's content is undefined after it. Leaving
        // by break still runs the save and teardown below.
        if (shot && ++shot_frames >= shot->frames) {
          if (!gl_write_png(shot->file, fw, fh))
            result = RunError{"cannot write the screenshot " + shot->file.string()};
          break;
        }
        window.swap_buffers();
        shown = print;
      }

      if (!out.copied.empty()) window.set_clipboard(out.copied.back());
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
    gl_stop_renderer();
    window.attach(nullptr);
  }
  ImGui::SetCurrentContext(previous);
  return result;
}

}  // namespace tarnwick::gui
