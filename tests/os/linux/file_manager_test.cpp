/*
 * Checks how a program's file is shown in the desktop's file manager: first by a D-Bus call
 * through gdbus, then, if that fails, by opening its folder with xdg-open. Shell scripts of the
 * same names are put first in PATH and log their arguments, so the tests see the exact command
 * lines and no window opens.
 */
#include "os/linux/file_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace tarnwick::os {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Encoding works on UTF-8 bytes, so ö becomes %C3%B6. The single quote is encoded as well, which
// matters because the URI is later put between single quotes.
TEST(FileUri, PercentEncodesAllButUnreservedAndSlash) {
  struct Case {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/usr/bin/python3.11", "file:///usr/bin/python3.11"},
      {"/opt/a-b_c~d/x", "file:///opt/a-b_c~d/x"},
      {"/tmp/My \"odd\" dir/it's 100%", "file:///tmp/My%20%22odd%22%20dir/it%27s%20100%25"},
      {"/home/jörg/[x]#?,\\", "file:///home/j%C3%B6rg/%5Bx%5D%23%3F%2C%5C"},
  };
  for (const auto& c : cases) EXPECT_EQ(file_uri(c.path), c.uri) << c.path;
}

// Stand-ins for gdbus and xdg-open that record their arguments, NUL-separated, and end with a
// chosen status.
class FileManagerTest : public ::testing::Test {
 protected:
  // A NUL after each argument keeps spaces, quotes and empty arguments apart in the log. The log
  // path stands in single quotes in the script, so the temporary folder's path must not hold one.
  void stand_in(const std::string& name, int status) {
    const fs::path script = bin() / name;
    fs::create_directories(bin());
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                          << log(name).string() << "'\nexit " << status << "\n";
    // Without the execute right the script would not be run from PATH.
    fs::permissions(script, fs::perms::owner_all);
  }

  // No log means the program did not run; an empty list means it ran without arguments.
  std::optional<Args> recorded(const std::string& name) const {
    std::ifstream in(log(name), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Args args;
    // Each NUL ends one argument, so a final empty argument is still returned.
    for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
         start = end + 1) {
      args.push_back(text.substr(start, end - start));
    }
    return args;
  }

  fs::path bin() const { return temp_.path() / "bin"; }
  fs::path log(const std::string& name) const { return temp_.path() / (name + ".args"); }
  std::string path_with_bin_first() const {
    const char* old = std::getenv("PATH");
    return bin().string() + ":" + (old ? old : "/usr/bin:/bin");
  }

  // A program whose folder names hold spaces and quotes.
  fs::path program() const { return temp_.path() / "My \"odd\" apps" / "it's here" / "run me"; }

  test::TempFolder temp_;
};

TEST_F(FileManagerTest, AsksTheFileManagerToShowTheFile) {
  stand_in("gdbus", 0);
  stand_in("xdg-open", 0);
  test::ScopedEnv path("PATH", path_with_bin_first());
  // The logs are read right after this call, so it must not return before the started program has
  // ended.
  show_in_file_manager(program());

  // ShowItems takes a list of URIs, written as ['...'], and a startup id, which is the empty last
  // argument.
  const Args expected = {"call",
                         "--session",
                         "--dest",
                         "org.freedesktop.FileManager1",
                         "--object-path",
                         "/org/freedesktop/FileManager1",
                         "--method",
                         "org.freedesktop.FileManager1.ShowItems",
                         "['" + file_uri(program()) + "']",
                         ""};
  EXPECT_EQ(recorded("gdbus"), expected);
  EXPECT_FALSE(recorded("xdg-open"));
}

TEST_F(FileManagerTest, OpensTheFolderWhenTheCallFails) {
  for (bool gdbus_present : {true, false}) {
    SCOPED_TRACE(gdbus_present ? "gdbus fails" : "no gdbus");
    // Both passes share one temporary folder, so the gdbus script and the log of the first pass
    // must go, or the second would find them.
    fs::remove_all(bin());
    fs::remove(log("xdg-open"));
    stand_in("xdg-open", 0);
    if (gdbus_present) stand_in("gdbus", 1);
    // Without gdbus the PATH holds the stand-in folder only, so no real gdbus is found.
    test::ScopedEnv path("PATH", gdbus_present ? path_with_bin_first() : bin().string());
    show_in_file_manager(program());
    // xdg-open gets the folder as a plain path in one argument, not as a URI.
    EXPECT_EQ(recorded("xdg-open"), (Args{program().parent_path().string()}));
  }
}

}  // namespace
}  // namespace tarnwick::os
