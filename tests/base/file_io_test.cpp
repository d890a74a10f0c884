#include "base/file_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::size_t entries(const fs::path& folder) {
  return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReadWholeFile, OnlyRegularFilesWithinTheLimit) {
  test::TempFolder tmp;
  put(tmp.path() / "empty", "");
  put(tmp.path() / "ten", std::string("0123456789"));
  put(tmp.path() / "binary", std::string("a\0b\r\n", 5));
  fs::create_directory(tmp.path() / "folder");
  const struct {
    const char* name;
    std::uintmax_t limit;
    std::optional<std::string> want;
  } cases[] = {
      {"empty", 0, ""},
      {"ten", 10, "0123456789"},
      {"ten", 9, std::nullopt},  // one byte over
      {"binary", 100, std::string("a\0b\r\n", 5)},
      {"missing", 100, std::nullopt},
      {"folder", 100, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read_whole_file(tmp.path() / c.name, c.limit), c.want) << c.name << " " << c.limit;
  // Larger than one read chunk.
  const std::string big(200'000, 'x');
  put(tmp.path() / "big", big);
  EXPECT_EQ(read_whole_file(tmp.path() / "big"), big);
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNothingElse) {
  test::TempFolder tmp;
  const fs::path file = tmp.path() / "a" / "b" / "gui.ini";
  ASSERT_TRUE(write_file_atomically(file, "first"));
  ASSERT_TRUE(write_file_atomically(file, "second, longer"));
  EXPECT_EQ(read_whole_file(file), "second, longer");
  EXPECT_EQ(entries(file.parent_path()), 1u);
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileWhole) {
  test::TempFolder tmp;
  const fs::path file = tmp.path() / "gui.ini";
  ASSERT_TRUE(write_file_atomically(file, "old"));
  // A folder in the way of the temporary file makes the write fail.
  fs::create_directory(tmp.path() / "gui.ini.x.tmp");
  EXPECT_FALSE(write_file_atomically(file, "new", "gui.ini.x.tmp"));
  EXPECT_EQ(read_whole_file(file), "old");
  // A folder in the file's place: the rename fails and its temporary file goes.
  const fs::path taken = tmp.path() / "taken";
  fs::create_directory(taken);
  EXPECT_FALSE(write_file_atomically(taken, "text"));
  EXPECT_EQ(entries(tmp.path()), 3u);  // gui.ini, the folder in the way, taken
}

// Two savers at once (two instances closing together) never rename a mixture into place.
TEST(WriteFileAtomically, SavesAtTheSameTimeNeverMix) {
  test::TempFolder tmp;
  const fs::path file = tmp.path() / "gui.ini";
  const std::string a(50'000, 'a'), b = "[Tarnwick][Window]\nPos=1,2\n";
  std::atomic<int> mixed{0};
  auto saver = [&](const std::string& text) {
    for (int i = 0; i < 100; ++i) {
      write_file_atomically(file, text);
      // Windows may refuse a read while the file is being replaced; a read that succeeds
      // sees one whole save.
      const auto now = read_whole_file(file);
      if (now && *now != a && *now != b) ++mixed;
    }
  };
  std::thread first(saver, a), second(saver, b);
  first.join();
  second.join();
  EXPECT_EQ(mixed, 0);
  const auto last = read_whole_file(file);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(entries(tmp.path()), 1u);
}

}  // namespace
}  // namespace tarnwick
