/*
 * Builds a lookup from programs to icon names out of desktop entries and answers queries from it.
 * The scan walks the data folders in order, parses each file whose id is new and stores its icon
 * under the program's absolute path, its resolved path or its bare name. Both maps are filled by
 * emplace, which keeps an existing key, so the first entry to claim a program wins. A lookup goes
 * from the most exact key to the loosest.
 */
#include "os/linux/desktop_entries.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "base/file_io.h"
#include "os/linux/key_file.h"

namespace fs = std::filesystem;

namespace tarnwick::os::xdg {

namespace {

constexpr const char* kGroup = "Desktop Entry";

// The path with its links resolved; empty when it does not exist.
std::string resolved(const fs::path& path) {
  std::error_code ec;
  auto real = fs::canonical(path, ec);
  return ec ? std::string() : real.string();
}

}  // namespace

std::string exec_program(std::string_view exec) {
  std::size_t i = exec.find_first_not_of(" \t");
  if (i == std::string_view::npos) return {};
  std::string program;
  if (exec[i] != '"') {
    const auto end = exec.find_first_of(" \t", i);
    return std::string(exec.substr(i, end == std::string_view::npos ? end : end - i));
  }
  for (++i; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '"') return program;
    // Within quotes a backslash escapes only a quote, backquote, dollar sign or backslash: \$
    // gives $, while \n keeps both characters.
    if (c == '\\' && i + 1 < exec.size() &&
        std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
      program += exec[++i];
    } else {
      program += c;
    }
  }
  return {};  // no closing quote
}

std::optional<DesktopEntry> parse_desktop_entry(std::string_view text) {
  const KeyFile file = parse_key_file(text);
  if (key_value(file, kGroup, "Type") != "Application") return std::nullopt;
  if (key_value(file, kGroup, "Hidden") == "true") return std::nullopt;
  DesktopEntry entry;
  entry.icon = key_value(file, kGroup, "Icon");
  if (auto try_exec = key_value(file, kGroup, "TryExec"); !try_exec.empty()) {
    entry.programs.push_back(std::move(try_exec));
  }
  if (auto program = exec_program(key_value(file, kGroup, "Exec")); !program.empty()) {
    entry.programs.push_back(std::move(program));
  }
  if (entry.icon.empty() || entry.programs.empty()) return std::nullopt;
  return entry;
}

DesktopIndex DesktopIndex::scan(const std::vector<fs::path>& data_dirs,
                                const std::vector<fs::path>& program_dirs) {
  DesktopIndex index;
  std::unordered_set<std::string> seen_ids;
  for (const auto& data_dir : data_dirs) {
    const fs::path root = data_dir / "applications";
    std::vector<std::pair<std::string, fs::path>> files;  // desktop-file id, file
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    // A missing folder sets ec at construction and a failing step ends the walk; files collected
    // before that are still used.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const fs::path& file = it->path();
      if (file.extension() != ".desktop") continue;
      std::string id = file.lexically_relative(root).string();
      // The id is the path below the root with dashes for slashes: kde/foo.desktop becomes
      // kde-foo.desktop.
      std::replace(id.begin(), id.end(), '/', '-');
      files.emplace_back(std::move(id), file);
    }
    // Directory order is unspecified; sorting makes the winner repeatable when two entries start
    // the same program.
    std::sort(files.begin(), files.end());
    for (const auto& [id, file] : files) {
      // An id seen in an earlier folder hides this one, also when that entry was hidden.
      if (!seen_ids.insert(id).second) continue;
      const auto text = read_whole_file(file, key_file_size_limit);
      if (!text) continue;
      if (const auto entry = parse_desktop_entry(*text)) index.add(*entry, program_dirs);
    }
  }
  return index;
}

void DesktopIndex::add(const DesktopEntry& entry, const std::vector<fs::path>& program_dirs) {
  for (const auto& program : entry.programs) {
    const fs::path path(program);
    if (path.is_absolute()) {
      by_path_.emplace(program, entry.icon);
      if (auto real = resolved(path); !real.empty()) by_path_.emplace(std::move(real), entry.icon);
      continue;
    }
    // A relative path with a slash, such as bin/app, is neither absolute nor a name to look up on
    // the PATH, so it gets no key.
    if (program.find('/') != std::string::npos) continue;
    by_name_.emplace(program, entry.icon);
    // "vim" may run as /usr/bin/vim.basic: follow the PATH and its links to the real file.
    for (const auto& dir : program_dirs) {
      std::error_code ec;
      if (!fs::is_regular_file(dir / program, ec)) continue;
      if (auto real = resolved(dir / program); !real.empty()) {
        by_path_.emplace(std::move(real), entry.icon);
        break;
      }
    }
  }
}

std::optional<std::string> DesktopIndex::icon_for(const fs::path& image) const {
  if (auto it = by_path_.find(image.string()); it != by_path_.end()) return it->second;
  // Resolving needs the file to exist; for an image that is gone the search goes on by name.
  if (auto real = resolved(image); !real.empty()) {
    if (auto it = by_path_.find(real); it != by_path_.end()) return it->second;
  }
  // The loosest match: /opt/x/vim takes the icon of an entry that starts plain vim, wherever that
  // one lives.
  if (auto it = by_name_.find(image.filename().string()); it != by_name_.end()) return it->second;
  return std::nullopt;
}

}  // namespace tarnwick::os::xdg
