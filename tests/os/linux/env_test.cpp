/*
 * Checks that a variable's existence and its value are separate answers, and that command line
 * arguments are taken over byte for byte.
 */
#include <gtest/gtest.h>

#include "os/arguments.h"
#include "os/env.h"
#include "support/scoped_env.h"

namespace tarnwick {
namespace {

TEST(Env, ExistenceAndValue) {
  constexpr const char* name = "TARNWICK_TEST_VARIABLE";
  struct Case {
    std::optional<std::string> set;
    bool exists;
    std::optional<std::string> value;
  } cases[] = {
      {std::nullopt, false, std::nullopt},
      {"", true, ""},
      {"check", true, "check"},
      {"\xff", true, std::nullopt},  // not valid text: it exists, but has no value
  };
  for (const Case& c : cases) {
    test::ScopedEnv env(name, c.set);
    EXPECT_EQ(os::env_exists(name), c.exists) << c.set.value_or("<unset>");
    EXPECT_EQ(os::env_var(name), c.value) << c.set.value_or("<unset>");
  }
}

// The invalid byte 0xff stays in the argument, while env_var gives no value for such text. The
// count of 3 leaves out the null pointer that ends argv.
TEST(CommandLine, ArgumentsAsGiven) {
  char program[] = "/usr/bin/tarnwick", flag[] = "--elevated", address[] = "b\xff.org";
  char* argv[] = {program, flag, address, nullptr};
  EXPECT_EQ(os::command_line(3, argv),
            (std::vector<std::string>{"/usr/bin/tarnwick", "--elevated", "b\xff.org"}));
}

}  // namespace
}  // namespace tarnwick
