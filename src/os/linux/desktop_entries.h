#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnwick::os::xdg {

// What a desktop entry tells about one program: its icon and the programs it starts.
struct DesktopEntry {
  std::string icon;                   // the Icon value: a theme name or an absolute path
  std::vector<std::string> programs;  // TryExec, then the program of Exec
};

// An application entry that is not hidden and names an icon and a program; nothing otherwise.
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text);

// The program of an Exec value (escapes already undone): its first argument, unquoted.
std::string exec_program(std::string_view exec);

// Icon names of the desktop entries, by the programs they start.
class DesktopIndex {
 public:
  DesktopIndex() = default;

  // Reads <folder>/applications of every data folder; for one desktop-file id the earlier
  // folder wins. Bare program names are also looked up in `program_dirs` (the PATH).
  static DesktopIndex scan(const std::vector<std::filesystem::path>& data_dirs,
                           const std::vector<std::filesystem::path>& program_dirs);

  // The icon of the entry that starts the image: by its path (also after resolving links),
  // else by its file name.
  std::optional<std::string> icon_for(const std::filesystem::path& image) const;

 private:
  void add(const DesktopEntry& entry, const std::vector<std::filesystem::path>& program_dirs);

  std::unordered_map<std::string, std::string> by_path_;
  std::unordered_map<std::string, std::string> by_name_;
};

}  // namespace tarnwick::os::xdg
