#include "os/system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "os/windows/elevation.h"
#include "os/windows/wine.h"

namespace tarnwick::os {
namespace {

TEST(DpiAwareness, PerMonitorV2OnWindowsRefusedByWine) {
  const bool set = set_dpi_awareness();
  if (test::under_wine()) {
    // Wine 8 does not know the per-monitor v2 context.
    EXPECT_FALSE(set);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  } else {
    EXPECT_TRUE(set);
  }
}

TEST(Elevation, TokenQueryAnswers) {
  auto elevated = token_elevation();
  ASSERT_TRUE(elevated.has_value());
  EXPECT_EQ(is_elevated(), *elevated);
}

// Starting the copy itself asks for consent through UAC, which only a real Windows shows; what
// runs here is the path and the failure of a launch.
TEST(RestartElevated, OwnPathAndAFailedLaunch) {
  auto exe = own_executable();
  ASSERT_TRUE(exe.has_value());
  EXPECT_EQ(exe->filename(), "test_os_windows.exe");
  EXPECT_TRUE(std::filesystem::exists(*exe));
  EXPECT_FALSE(shell_execute_runas(L"C:\\tarnwick-missing\\nothing.exe"));
}

TEST(LocalTime, SecondsOfTheLocalDay) {
  SYSTEMTIME before;
  GetLocalTime(&before);
  const std::uint32_t seconds = local_time_seconds();
  EXPECT_LT(seconds, 86400u);
  const std::uint32_t expected = before.wHour * 3600u + before.wMinute * 60u + before.wSecond;
  EXPECT_TRUE(seconds == expected || seconds == (expected + 1) % 86400) << seconds;
}

}  // namespace
}  // namespace tarnwick::os
