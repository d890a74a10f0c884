/*
 * Checks three things of the running machine: the language picked from the locale variables, the
 * start of an elevated copy, and the local time of day. The launch tests run real shell scripts,
 * written to a temporary folder, in the place of the program that asks for elevation. What the
 * script does (exec the command, exit, exec something else) decides whether a launch may be
 * reported. Variables are changed through scoped objects, so each change lasts only as long as its
 * block.
 */
#include "os/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>

#include "os/linux/elevated_launch.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace tarnwick::os {
namespace {

using namespace std::chrono_literals;
using Env = std::optional<std::string>;

// An empty variable counts as unset: "", "de_CH", "en_GB" gives German from LC_MESSAGES. The
// language code must be exactly "de", in lower case, so "den_XX" falls to English.
TEST(UiLanguageId, FirstNonEmptyLocaleVariable) {
  struct Case {
    Env lc_all, lc_messages, lang;
    std::uint16_t id;
  } cases[] = {
      {std::nullopt, std::nullopt, "de_DE.UTF-8", language_id_german},
      {std::nullopt, std::nullopt, "de", language_id_german},
      {std::nullopt, std::nullopt, "de-AT", language_id_german},
      {std::nullopt, std::nullopt, "de.UTF-8", language_id_german},
      {std::nullopt, std::nullopt, "de@euro", language_id_german},
      {std::nullopt, std::nullopt, "den_XX", language_id_english},
      {std::nullopt, std::nullopt, "DE_de", language_id_english},
      {std::nullopt, std::nullopt, "C.UTF-8", language_id_english},
      {std::nullopt, std::nullopt, std::nullopt, language_id_english},
      {"en_US.UTF-8", "de_DE", "de_DE", language_id_english},
      {"", "de_CH", "en_GB", language_id_german},
      {"", "", "de_CH", language_id_german},
      {std::nullopt, "en_GB", "de_DE", language_id_english},
  };
  for (const auto& c : cases) {
    test::ScopedEnv all("LC_ALL", c.lc_all);
    test::ScopedEnv messages("LC_MESSAGES", c.lc_messages);
    test::ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(user_ui_language_id(), c.id)
        << c.lc_all.value_or("-") << " " << c.lc_messages.value_or("-") << " "
        << c.lang.value_or("-");
  }
  // The low ten bits of a Windows language id hold the primary language, 7 for German: 0x0407 and
  // 0x0807 both give 7.
  EXPECT_EQ(language_id_german & 0x3FF, 7);
}

class ElevatedLaunch : public ::testing::Test {
 protected:
  std::string launcher(const std::string& body) {
    auto path = folder_.path() / "launcher";
    // The temporary stream closes at the end of this statement; Linux refuses to execute a file
    // still open for writing.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
  }
  test::TempFolder folder_;
};

TEST_F(ElevatedLaunch, LaunchedOnceTheLauncherHandsOver) {
  // exec keeps the shell's process id, so the id returned is that of the running sleep, which must
  // be killed and reaped here.
  auto pid = launch_and_await_handover(launcher("exec \"$@\""), {}, {"/bin/sleep", "30"}, 1ms);
  ASSERT_TRUE(pid.has_value());
  kill(*pid, SIGKILL);
  waitpid(*pid, nullptr, 0);
}

TEST_F(ElevatedLaunch, NotLaunchedWhenTheLauncherEndsFirst) {
  // 126: pkexec's answer when the user dismisses the prompt.
  EXPECT_FALSE(launch_and_await_handover(launcher("exit 126"), {}, {"/bin/sleep", "30"}, 1ms));
  // Handing over to something else is no launch either.
  EXPECT_FALSE(
      launch_and_await_handover(launcher("exec /bin/true"), {}, {"/bin/sleep", "30"}, 1ms));
  EXPECT_FALSE(launch_and_await_handover((folder_.path() / "missing").string(), {},
                                         {"/bin/sleep", "30"}, 1ms));
}

TEST_F(ElevatedLaunch, HandsTheDisplayToTheElevatedCopy) {
  // A stand-in pkexec that records its arguments, one per line, and then declines.
  auto record = folder_.path() / "args";
  auto pkexec = folder_.path() / "pkexec";
  std::ofstream(pkexec) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << record.string()
                        << "'\nexit 126\n";
  std::filesystem::permissions(pkexec, std::filesystem::perms::owner_all);
  test::ScopedEnv path("PATH", folder_.path().string() + ":/usr/bin:/bin");
  test::ScopedEnv display("DISPLAY", ":7");
  test::ScopedEnv xauthority("XAUTHORITY", "/tmp/cookie");
  EXPECT_FALSE(restart_elevated());

  std::ifstream in(record);
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) args.push_back(line);
  // Five covers env, two assignments, the program and its flag, and guards the indexing below.
  ASSERT_GE(args.size(), 5u);
  EXPECT_EQ(args.front(), "/usr/bin/env");
  EXPECT_NE(std::find(args.begin(), args.end(), "DISPLAY=:7"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "XAUTHORITY=/tmp/cookie"), args.end());
  EXPECT_EQ(args.back(), "--elevated");
  // This is the test binary's own file name, so renaming the build target breaks the check.
  EXPECT_EQ(std::filesystem::path(args[args.size() - 2]).filename(), "test_os_linux");
}

TEST_F(ElevatedLaunch, RestartNeedsPkexecOnPath) {
  // The folder is empty, so an installed pkexec cannot be found.
  test::ScopedEnv path("PATH", folder_.path().string());
  EXPECT_FALSE(restart_elevated());
}

TEST(LocalTime, SecondsOfTheLocalDay) {
  EXPECT_LT(local_time_seconds(), 86400u);
  std::uint32_t got, expected;
  {
    test::ScopedEnv tz("TZ", "UTC");
    tzset();
    expected = std::uint32_t(std::time(nullptr) % 86400);
    got = local_time_seconds();
  }
  // The C library keeps the zone it last loaded, so it must reload after TZ changes back.
  tzset();
  // The clock may tick between the two readings; at midnight 86399 is followed by 0.
  EXPECT_TRUE(got == expected || got == (expected + 1) % 86400) << got << " " << expected;
}

}  // namespace
}  // namespace tarnwick::os
