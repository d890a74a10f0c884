/*
 * Sets environment variables through ScopedEnv and checks the folders and values that are then
 * read from them.
 */
#include <gtest/gtest.h>

#include "os/env.h"
#include "os/folders.h"
#include "support/scoped_env.h"

namespace tarnwick::os {
namespace {

using Env = std::optional<std::string>;

// An XDG value counts only if it is an absolute path in valid UTF-8; otherwise the folder is built
// below HOME. If HOME is missing or relative too, there is no folder, rather than one below the
// working folder.
TEST(Folders, RoamingAndLocalData) {
  struct Case {
    const char* name;
    Env xdg;
    Env home;
    std::optional<std::filesystem::path> roaming;
    std::optional<std::filesystem::path> local;
  } cases[] = {
      {"xdg set", "/x", "/h", "/x", "/x"},
      {"xdg unset", std::nullopt, "/h", "/h/.config", "/h/.local/share"},
      {"xdg empty", "", "/h", "/h/.config", "/h/.local/share"},
      {"xdg relative", "rel", "/h", "/h/.config", "/h/.local/share"},
      {"xdg not UTF-8", "/\xff", "/h", "/h/.config", "/h/.local/share"},
      {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"home relative", std::nullopt, "h", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // Both XDG variables get the same value, so one column serves both functions; only the
    // fallbacks below HOME differ.
    test::ScopedEnv config("XDG_CONFIG_HOME", c.xdg);
    test::ScopedEnv data("XDG_DATA_HOME", c.xdg);
    test::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(roaming_data_dir(), c.roaming) << c.name;
    EXPECT_EQ(local_data_dir(), c.local) << c.name;
  }
}

TEST(Folders, TempDirFollowsTmpdir) {
  test::ScopedEnv tmpdir("TMPDIR", "/");
  EXPECT_EQ(temp_dir(), "/");
}

// Each ScopedEnv sets the same variable over the one before. Invalid UTF-8 reads like an unset
// variable, whereas an empty value stays an empty string.
TEST(Env, ValidTextOnly) {
  test::ScopedEnv a("TARNWICK_TEST_VAR", "wert ✓");
  EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), "wert ✓");
  test::ScopedEnv b("TARNWICK_TEST_VAR", "\xff");
  EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), std::nullopt);
  test::ScopedEnv c("TARNWICK_TEST_VAR", "");
  EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), "");
  test::ScopedEnv d("TARNWICK_TEST_VAR", std::nullopt);
  EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::os
