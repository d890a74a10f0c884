#include "gui/store.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "gui/run_loop.h"
#include "os/folders.h"

namespace tarnwick::gui {

std::optional<std::filesystem::path> store_folder(std::string_view app_name) {
  auto base = os::local_data_dir();
  if (!base) return std::nullopt;
  return *base / std::filesystem::path(std::string(app_name));
}

std::optional<std::string> read_store(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_store(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    out.flush();
    if (!out) return false;
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace tarnwick::gui
