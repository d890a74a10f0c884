#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/settings.h"
#include "app/table_row.h"
#include "lookup/lookup_cache.h"
#include "monitor/monitor.h"

namespace tarnwick {

struct CheckState;

// Stands for the GUI adapter's texture handle until the adapter provides one.
using TextureHandle = std::shared_ptr<const void>;

// The page shown.
enum class Page : std::uint8_t { Connections = 0, Check = 1 };

// Everything the program keeps between two frames; UI thread only.
struct App {
  std::optional<std::size_t> selected;  // a connection index, never a row position
  Lookups lookups;
  std::optional<TextureHandle> logo;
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
  std::unordered_map<std::filesystem::path, std::optional<TextureHandle>, PathHash> textures;
  std::shared_ptr<CheckState> check;
  Page page = Page::Connections;
  bool paused = false;
  bool help_open = false;
  bool elevated = false;
  bool focus_check_input = false;

  // The visible rows of the connection table, rebuilt every frame.
  std::vector<TableRow> build_rows() const;
  // Drops the closed connections, rebuilds the key index and clears the selection.
  void remove_closed();
};

}  // namespace tarnwick
