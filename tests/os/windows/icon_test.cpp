#include "os/icon.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <thread>

namespace tarnwick::os {
namespace {

std::filesystem::path system_file(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  return std::filesystem::path(std::wstring(folder, n)) / name;
}

// Run on a thread of its own in a single-threaded apartment, as the icon worker does.
std::optional<ShellIcon> icon_on_worker(const std::filesystem::path& file) {
  std::optional<ShellIcon> icon;
  std::thread worker([&] {
    enter_single_threaded_apartment();
    icon = program_icon(file);
  });
  worker.join();
  return icon;
}

TEST(ProgramIcon, NotepadIsThirtyTwoSquareWithAlpha) {
  auto icon = icon_on_worker(system_file(L"notepad.exe"));
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  ASSERT_EQ(icon->bgra.size(), 32u * 32u * 4u);
  bool has_alpha = false, has_clear = false;
  for (std::size_t i = 3; i < icon->bgra.size(); i += 4) {
    has_alpha |= icon->bgra[i] != 0;
    has_clear |= icon->bgra[i] == 0;
  }
  EXPECT_TRUE(has_alpha);
  EXPECT_TRUE(has_clear);  // the corners around the picture are transparent
}

TEST(ProgramIcon, MissingFileHasNone) {
  EXPECT_FALSE(icon_on_worker(L"C:\\tarnwick-missing\\nothing.exe").has_value());
}

}  // namespace
}  // namespace tarnwick::os
