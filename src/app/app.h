#pragma once
// How a frame runs, and who else writes what the frame reads.
//
// One frame, on the UI thread (the run loop calls AppObject, which calls the two hooks):
//   App::logic()                      app_logic.cpp
//     refresh_when_due()              at most once a second, not while paused
//       Monitor::refresh()            monitor_refresh.cpp: reads the TCP tables and the
//                                     process snapshot, updates `monitor` (connections,
//                                     processes) and queues lookups through Lookups::request
//     choose_detail(), save_when_changed(), make_icon_textures(), the repaint a second on
//   App::ui()                         ui/app_ui.cpp
//     handle_shortcuts()              keys, unless the help window is open
//     top_panel(), status_panel()     top bar (tabs, filter, chips, tools, main menu), status bar
//     connections page:
//       detail_side_panel()           the selected connection, at the right
//       connection_table()            ui/connection_table.cpp
//         App::build_rows()           row_model.cpp: filter, groups and order, every frame
//         paint_connection_rows()     ui/table_rows.cpp: paints the visible rows and turns
//                                     clicks into TableRequests, carried out after the rows
//     check page: check_page()        copies the CheckState under its mutex once a frame
//     help_dialog()                   the modal help window while it is open
//
// The lookup workers, started by App::create, write into the shared LookupCache under its
// mutex and ask for a repaint: the DNS-cache reader fills `dns` (for the life of the process),
// four reverse-name workers fill `ptr`, the geolocation worker fills `geo` in batches and the
// icon worker fills `icons`; the last three take their work from the queues of `lookups` and
// end when the record is gone. The frame reads the cache under the same lock, briefly.
//
// An address check (App::start_check) runs on threads of its own: the check thread resolves
// the name, then one location thread (at most 100 addresses) and a probe thread for each of
// the first 16 addresses (reverse name, TCP connect) fill the one CheckState behind `check`'s
// mutex and ask for a repaint. Each thread's query identifies its check: updates of a check
// that a newer one replaced are dropped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "app/check_starter.h"
#include "app/detail_memo.h"
#include "app/menu_services.h"
#include "app/search_memo.h"
#include "app/settings.h"
#include "app/table_row.h"
#include "gui/context.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"
#include "os/shell.h"

namespace tarnwick::gui {
class Root;
}

namespace tarnwick {

struct AppServices;
struct LogicServices;

// Why the application record could not be built.
struct StartError {
  std::string message;
};

// The page shown.
enum class Page : std::uint8_t { Connections = 0, Check = 1 };

// Everything the program keeps between two frames; UI thread only.
struct App {
  std::optional<std::size_t> selected;  // a connection index, never a row position
  Lookups lookups;
  std::optional<gui::TextureHandle> logo;
  Settings settings;
  Settings saved_settings;  // as at the last save attempt
  Monitor monitor;
  std::string filter;
  std::string check_input;
  std::optional<std::string> demo;
  TimePoint clock_base;
  std::uint32_t clock_base_seconds = 0;  // seconds of the local day at clock_base
  std::optional<TimePoint> last_poll;
  std::unordered_set<std::size_t> collapsed;  // process indexes
  std::unordered_map<std::filesystem::path, std::optional<gui::TextureHandle>, PathHash> textures;
  std::shared_ptr<SharedCheckState> check = std::make_shared<SharedCheckState>();
  Page page = Page::Connections;
  bool paused = false;
  bool help_open = false;
  bool elevated = false;
  bool focus_check_input = false;
  // Starts the thread of an address check; tests put a fake in its place.
  CheckStarter check_starter = start_check_thread;
  // Shows a program's file in the file manager; tests put a recorder in its place.
  std::function<void(const std::filesystem::path&)> open_file_location = os::open_file_location;
  // The restart as administrator and the system's UI language, for the main menu.
  MenuServices menu_services;
  // What the row model keeps of the search texts between frames.
  mutable SearchMemo search_memo;
  // What the "detail" demonstration keeps of the lookup cache between frames.
  DetailMemo detail_memo;

  // Builds the record on the UI thread once the window exists and starts the lookup
  // workers; then checks the demonstration address (demo "check") and the start address.
  // An error when a worker thread cannot be started.
  static std::variant<App, StartError> create(const gui::Context& ctx,
                                              std::optional<std::string> start_address);
  static std::variant<App, StartError> create(const gui::Context& ctx,
                                              std::optional<std::string> start_address,
                                              const AppServices& services);

  // Checks the trimmed check_input: shows the check page, puts the address first in the
  // recent list and starts a new check in the shared state. Blanks only: nothing happens.
  void start_check(const gui::Context& ctx);

  // The per-frame logic hook, before the UI hook: refreshes once a second, makes the "detail"
  // demonstration's choice, saves changed settings, turns new icons into textures and asks
  // for the next frame a second later.
  void logic(const gui::Context& ctx);
  void logic(const gui::Context& ctx, const LogicServices& services);

  // The per-frame UI hook: draws the window's panels.
  void ui(gui::Root& root);

  // The visible rows of the connection table, rebuilt every frame.
  std::vector<TableRow> build_rows() const;
  // Drops the closed connections, rebuilds the key index and clears the selection.
  void remove_closed();
};

}  // namespace tarnwick
