#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Reading the kernel's process folder (/proc, or TARNWICK_PROC_ROOT for fixtures).
namespace tarnwick::os::procfs {

// TARNWICK_PROC_ROOT when set and not empty, else "/proc".
std::string proc_root();
// True when TARNWICK_PROC_ROOT is set and not empty: everything then comes from its files.
bool proc_root_is_set();

// The ids of the processes in the folder; nothing when it cannot be read.
std::optional<std::vector<std::uint32_t>> list_pids(const std::string& root);

// The whole file into `out`; false when it cannot be read.
bool read_file(const std::string& path, std::string& out);

// The target of a symbolic link; nothing when it cannot be read.
std::optional<std::string> read_link(const std::string& path);

// The executable's path (without the kernel's " (deleted)" mark); nothing when it cannot be read.
std::optional<std::string> exe_path(const std::string& root, std::uint32_t pid);

// The start time of a process (field 22 of its stat file): with the pid, it tells one process
// from a later one that got the same id. Nothing when the process has gone.
std::optional<std::uint64_t> start_time(const std::string& root, std::uint32_t pid);

}  // namespace tarnwick::os::procfs
