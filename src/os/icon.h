#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tarnwick::os {

// A program icon as the shell hands it over: 32-bit pixels in blue, green, red, alpha order,
// rows top-down, width × height × 4 bytes. An icon without alpha channel has every alpha 0.
struct ShellIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> bgra;
};

// The large icon the shell shows for the file. Windows: SHGetFileInfoW with SHGFI_ICON, the
// colour bitmap of that icon read by GetDIBits (sides below 2 read as 1), every handle released.
// Linux: the icon of the program's desktop entry in the icon themes. Nothing when there is none
// or it cannot be read.
std::optional<ShellIcon> program_icon(const std::filesystem::path& file);

// Enters a single-threaded COM apartment for the calling thread (CoInitializeEx with
// COINIT_APARTMENTTHREADED), which the shell's icon calls want; the result is ignored and the
// thread stays in it. Nothing on Linux.
void enter_single_threaded_apartment();

}  // namespace tarnwick::os
