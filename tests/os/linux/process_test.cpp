/*
 * Tests the Linux process list and the image path query, first against a made-up process folder
 * and then against the running test itself. The helpers turn the fixed arrays and buffers of these
 * calls into strings and check the size rules on the way.
 */
#include "os/process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "os/linux/proc_fixture.h"

namespace tarnwick::os {
namespace {

// A name that fills the array has no 0; find then returns the end and the whole array is taken.
std::u16string name_of(const ProcessSnapshotEntry& e) {
  auto end = std::find(e.exe_file.begin(), e.exe_file.end(), u'\0');
  return std::u16string(e.exe_file.begin(), end);
}

std::map<std::uint32_t, std::u16string> snapshot_names() {
  auto entries = process_snapshot();
  EXPECT_TRUE(entries);
  std::map<std::uint32_t, std::u16string> names;
  // EXPECT does not leave the function, so a failed snapshot must not be dereferenced here.
  if (entries)
    for (const auto& e : *entries) names[e.pid] = name_of(e);
  return names;
}

std::optional<std::u16string> image_path(std::uint32_t pid, std::uint32_t units = 1024) {
  // The filler is not 0, so the check below proves that the call itself wrote the ending 0. The
  // size goes in as the room in the buffer and comes back as the length without that 0.
  std::u16string buffer(units, u'\xEEEE');
  std::uint32_t size = units;
  if (!query_full_process_image_name(pid, buffer.data(), &size)) return std::nullopt;
  EXPECT_LT(size, units);
  EXPECT_EQ(buffer[size], u'\0');
  return buffer.substr(0, size);
}

TEST(LinuxProcesses, FixtureNamesAndPaths) {
  test::ProcFixture proc;
  auto dir = [&](int pid) {
    auto d = proc.root() / std::to_string(pid);
    std::filesystem::create_directories(d);
    return d;
  };
  // The link targets need not exist, as only the link text counts. The name comes from exe even
  // though comm differs.
  std::filesystem::create_symlink("/usr/bin/B\xC3\xA4r", dir(100) / "exe");
  test::ProcFixture::write(dir(100) / "comm", "Bär-short\n");
  // The kernel adds " (deleted)" to the link when the program file is gone; name and path both
  // drop it.
  std::filesystem::create_symlink("/opt/app/tool (deleted)", dir(101) / "exe");
  test::ProcFixture::write(dir(102) / "comm", "kworker/0:1\n");  // no readable exe
  std::filesystem::create_symlink("/x/" + std::string(300, 'n'), dir(103) / "exe");
  std::filesystem::create_symlink("/bad/\xFF.bin", dir(104) / "exe");
  dir(105);  // gone between listing and reading: neither exe nor comm
  // Folder names that are not all digits are no processes.
  std::filesystem::create_directories(proc.root() / "self");
  std::filesystem::create_directories(proc.root() / "12ab");

  auto names = snapshot_names();
  EXPECT_EQ(names, (std::map<std::uint32_t, std::u16string>{
                       {100, u"B\u00e4r"},
                       {101, u"tool"},
                       {102, u"kworker/0:1"},
                       {103, std::u16string(260, u'n')},
                       {104, u"\uFFFD.bin"},
                   }));
  auto entries = process_snapshot();
  ASSERT_TRUE(entries);
  for (const auto& e : *entries) {
    // Cut without an ending 0.
    if (e.pid == 103) {
      EXPECT_EQ(e.exe_file.back(), u'n');
    }
  }

  EXPECT_EQ(image_path(100), u"/usr/bin/B\u00e4r");
  EXPECT_EQ(image_path(101), u"/opt/app/tool");
  // comm can supply a name but no path, so 102 fails here just as 106 does, which has no folder.
  EXPECT_EQ(image_path(102), std::nullopt);
  EXPECT_EQ(image_path(106), std::nullopt);
  EXPECT_EQ(image_path(103), u"/x/" + std::u16string(300, u'n'));
  // The path and its ending 0 must fit.
  EXPECT_EQ(image_path(100, 12), std::nullopt);
  EXPECT_EQ(image_path(100, 13), u"/usr/bin/B\u00e4r");
}

TEST(LinuxProcesses, FolderThatCannotBeReadFailsTheSnapshot) {
  test::ProcFixture proc;
  // Replaces the fixture's own setting, so it has to be created after it.
  test::ScopedEnv env("TARNWICK_PROC_ROOT", (proc.root() / "missing").string());
  EXPECT_FALSE(process_snapshot());
}

// With no fixture the real process folder is read, so the test program must be named test_os_linux
// and lie in a folder named tests.
TEST(LinuxProcesses, ThisProcess) {
  auto names = snapshot_names();
  const auto me = std::uint32_t(getpid());
  ASSERT_TRUE(names.count(me));
  EXPECT_EQ(names[me], u"test_os_linux");
  auto path = image_path(me);
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->ends_with(u"/tests/test_os_linux"));
  EXPECT_EQ(path->front(), u'/');
}

}  // namespace
}  // namespace tarnwick::os
