#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/panels.h"

namespace tarnwick::gui {

// 8-bit RGBA pixels, rows top-down.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct WindowOptions {
  std::string title;
  std::string app_id;
  Vec2 inner_size{800, 600};  // points
  std::optional<Vec2> min_inner_size;
  std::optional<Vec2> position;  // top-left corner, points; none: the toolkit decides
  bool centered = false;         // on the monitor
  bool persist_window = false;   // remember the window geometry between runs
  std::optional<WindowIcon> icon;
};

// The application object the run loop owns: its logic hook and then its UI hook run once
// per frame on the UI thread.
class AppHooks {
 public:
  virtual ~AppHooks() = default;
  virtual void logic(const Context& ctx) { (void)ctx; }
  virtual void ui(Root& root) = 0;
};

struct CreationContext {
  Context context;
};

struct RunError {
  std::string message;
};

using CreatedApp = std::variant<std::unique_ptr<AppHooks>, RunError>;
// Called once on the UI thread after the window and its drawing context exist.
using AppCreator = std::function<CreatedApp(const CreationContext&)>;

// Opens the window and runs frames until it is closed: a frame on input and on repaint
// requests, asleep otherwise. The toolkit's own store (window geometry and toolkit memory)
// lives in the folder `app_name` under the user's local data folder; it is read at start
// and written every 30 s and at exit. With the environment variable TARNWICK_SHOT=<file.png>
// the loop renders TARNWICK_SHOT_FRAMES frames (default 30), writes the last one to the file
// and returns. Returns an error when no window or drawing context can be made.
std::optional<RunError> run(std::string_view app_name, const WindowOptions& options,
                            const AppCreator& app_creator);

// The folder of the toolkit's store: $XDG_DATA_HOME (or ~/.local/share) on Linux,
// %LOCALAPPDATA% on Windows, joined with `app_name`. None when no such folder is known.
std::optional<std::filesystem::path> store_folder(std::string_view app_name);

}  // namespace tarnwick::gui
