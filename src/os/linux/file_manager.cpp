#include "os/linux/file_manager.h"

#include <system_error>
#include <thread>
#include <vector>

#include "os/linux/spawn.h"
#include "os/shell.h"

namespace fs = std::filesystem;

namespace tarnwick::os {

std::string file_uri(const fs::path& absolute) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const unsigned char c : absolute.native()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

void show_in_file_manager(const fs::path& file) {
  std::error_code ec;
  fs::path path = fs::absolute(file, ec);
  if (ec || path.empty()) return;
  // The URI is percent-encoded, so it holds no quote or backslash that could end the
  // GVariant string early.
  const std::vector<std::string> show_items = {"gdbus",
                                               "call",
                                               "--session",
                                               "--dest",
                                               "org.freedesktop.FileManager1",
                                               "--object-path",
                                               "/org/freedesktop/FileManager1",
                                               "--method",
                                               "org.freedesktop.FileManager1.ShowItems",
                                               "['" + file_uri(path) + "']",
                                               ""};
  if (run_program(show_items) == 0) return;
  fs::path folder = path.parent_path();
  run_program({"xdg-open", (folder.empty() ? path : folder).string()});
}

void open_file_location(const fs::path& file) {
  // The commands run on a thread of their own, which also reaps them: the UI never waits.
  try {
    std::thread([file] { show_in_file_manager(file); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the request is dropped, as a failed start would be.
  }
}

}  // namespace tarnwick::os
