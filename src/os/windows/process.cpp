/*
 * Lists the running processes and finds the full image path of one of them. Both functions close
 * their system handle before returning, and report failure by an empty optional or false.
 */
#include "os/process.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

namespace tarnwick::os {

static_assert(sizeof(PROCESSENTRY32W) == 568);
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::vector<ProcessSnapshotEntry>> process_snapshot() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == nullptr || snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<ProcessSnapshotEntry> entries;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize holds the structure's size.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    ProcessSnapshotEntry e;
    e.pid = entry.th32ProcessID;
    // The array is copied at a fixed length, so readers must stop at the first 0 unit.
    std::copy_n(entry.szExeFile, max_path_units, e.exe_file.begin());
    entries.push_back(e);
  }
  CloseHandle(snapshot);
  return entries;
}

bool query_full_process_image_name(std::uint32_t pid, char16_t* buffer, std::uint32_t* size) {
  if (!buffer || !size) return false;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr || process == INVALID_HANDLE_VALUE) return false;
  // Goes in as the buffer's capacity in units and comes out as the path's length without the
  // ending 0; on failure the caller's value stays unchanged.
  DWORD units = *size;
  const BOOL ok =
      QueryFullProcessImageNameW(process, 0, reinterpret_cast<wchar_t*>(buffer), &units);
  CloseHandle(process);
  if (!ok) return false;
  *size = units;
  return true;
}

}  // namespace tarnwick::os
