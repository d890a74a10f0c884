/*
 * Compares what the process queries report with what Windows says about the running test program.
 * The test process serves as the known sample: its id selects the entry or image path, and its
 * module path gives the expected answer.
 */
#include "os/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "base/utf.h"

namespace tarnwick::os {
namespace {

std::filesystem::path own_path() {
  wchar_t buffer[32768];
  // A null module handle means the executable of the current process.
  DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  return std::filesystem::path(std::wstring(buffer, n));
}

TEST(ProcessSnapshot, HoldsThisProcessWithItsFileName) {
  auto entries = process_snapshot();
  ASSERT_TRUE(entries.has_value());
  const std::uint32_t own = GetCurrentProcessId();
  auto it = std::find_if(entries->begin(), entries->end(),
                         [&](const ProcessSnapshotEntry& e) { return e.pid == own; });
  ASSERT_NE(it, entries->end());
  std::u16string name(it->exe_file.data());
  EXPECT_EQ(name, own_path().filename().u16string());
}

TEST(ProcessImageName, OwnPathAndFailures) {
  char16_t buffer[1024] = {};
  std::uint32_t size = 1024;
  // The size goes in as the buffer's capacity and comes back as the path's length, which the next
  // line uses. Each later call therefore gets a size variable of its own.
  ASSERT_TRUE(query_full_process_image_name(GetCurrentProcessId(), buffer, &size));
  std::u16string path(buffer, size);
  EXPECT_EQ(std::filesystem::path(path), own_path());

  // Too small a buffer fails instead of cutting the path.
  std::uint32_t small = 4;
  EXPECT_FALSE(query_full_process_image_name(GetCurrentProcessId(), buffer, &small));
  // Process ids are multiples of 4; this one cannot name a process.
  std::uint32_t again = 1024;
  EXPECT_FALSE(query_full_process_image_name(0xFFFFFFF1u, buffer, &again));
}

}  // namespace
}  // namespace tarnwick::os
