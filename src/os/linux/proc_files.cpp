/*
 * Low-level reads of a process folder, with the root passed in so that the same code serves /proc
 * and a fixture. The per-process reads build "<root>/<pid>/..." paths and rest on the general file
 * and link readers. Processes may end between two calls, so a failed open or read is an ordinary
 * result, reported as nothing or false.
 */
#include "os/linux/proc_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tarnwick::os::procfs {

std::string proc_root() {
  return proc_root_is_set() ? std::getenv("TARNWICK_PROC_ROOT") : "/proc";
}

bool proc_root_is_set() {
  const char* root = std::getenv("TARNWICK_PROC_ROOT");
  return root && *root;
}

std::optional<std::vector<std::uint32_t>> list_pids(const std::string& root) {
  DIR* dir = opendir(root.c_str());
  if (!dir) return std::nullopt;
  std::vector<std::uint32_t> pids;
  while (const dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    // Passes over names such as "self" and "..", and also 0 or a leading zero.
    if (*name < '1' || *name > '9') continue;
    std::uint64_t pid = 0;
    const char* p = name;
    // Stops as soon as the number exceeds 32 bits, so the 64-bit sum cannot overflow; the test
    // below then rejects it, as it does a name like "12ab".
    for (; *p >= '0' && *p <= '9' && pid <= UINT32_MAX; ++p) pid = pid * 10 + unsigned(*p - '0');
    if (*p == '\0' && pid <= UINT32_MAX) pids.push_back(std::uint32_t(pid));
  }
  closedir(dir);
  return pids;
}

bool read_file(const std::string& path, std::string& out) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Kernel tables are generated as they are read, so read until the end rather than by size.
  std::size_t used = 0;
  bool ok = true;
  for (;;) {
    // Keeps at least 64 KiB free for each read: the buffer starts at 128 KiB and doubles to 256
    // KiB once more than 64 KiB is used.
    if (out.size() - used < 65536) out.resize(std::max<std::size_t>(out.size() * 2, used + 131072));
    ssize_t n = read(fd, out.data() + used, out.size() - used);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    used += std::size_t(n);
  }
  close(fd);
  // Trims the spare room; after a failed read nothing partial is left in `out`.
  out.resize(ok ? used : 0);
  return ok;
}

std::optional<std::string> read_link(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  // A target that fills the buffer may have been cut.
  if (n < 0 || std::size_t(n) >= sizeof buf) return std::nullopt;
  // readlink writes no terminating 0, so the length has to be passed.
  return std::string(buf, std::size_t(n));
}

std::optional<std::string> exe_path(const std::string& root, std::uint32_t pid) {
  auto target = read_link(root + "/" + std::to_string(pid) + "/exe");
  if (!target || target->empty()) return std::nullopt;
  constexpr std::string_view deleted = " (deleted)";
  if (target->size() > deleted.size() && target->ends_with(deleted))
    target->resize(target->size() - deleted.size());
  return target;
}

std::optional<std::uint64_t> start_time(const std::string& root, std::uint32_t pid) {
  std::string text;
  if (!read_file(root + "/" + std::to_string(pid) + "/stat", text)) return std::nullopt;
  // The name in parentheses may hold spaces and parentheses; the fields follow the last ')'.
  std::size_t pos = text.rfind(')');
  if (pos == std::string::npos) return std::nullopt;
  ++pos;
  // The first field after the name is number 3, so 19 turns skip fields 3 to 21 and leave `pos`
  // just before field 22.
  for (int field = 3; field < 22; ++field) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  std::uint64_t value = 0;
  bool any = false;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, any = true)
    value = value * 10 + unsigned(text[pos] - '0');
  // A line that is too short ends up here, so it is not mistaken for a start time of 0.
  if (!any) return std::nullopt;
  return value;
}

}  // namespace tarnwick::os::procfs
