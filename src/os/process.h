#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarnwick::os {

inline constexpr std::size_t max_path_units = 260;

// What the program reads of one PROCESSENTRY32W: th32ProcessID and szExeFile (ended by a 0
// unit when shorter than 260 units).
struct ProcessSnapshotEntry {
  std::uint32_t pid = 0;
  std::array<char16_t, max_path_units> exe_file{};
};

// CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0) walked with Process32FirstW/Process32NextW:
// the entries in walk order (a walk that ends early gives those read so far), or nothing when
// the snapshot cannot be created.
std::optional<std::vector<ProcessSnapshotEntry>> process_snapshot();

// OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid), QueryFullProcessImageNameW with
// flags 0 into `buffer` of `*size` units, CloseHandle. True with `*size` set to the units written
// without the ending 0; false when the process cannot be opened or the query fails (also when
// the buffer is too small).
bool query_full_process_image_name(std::uint32_t pid, char16_t* buffer, std::uint32_t* size);

}  // namespace tarnwick::os
