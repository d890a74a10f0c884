/*
 * Tests two conversions from system UTF-16 to UTF-8, with lambdas in place of the system calls.
 * process_names turns a snapshot into a map from process id to name; process_image_path hands a
 * buffer and its size to a query and turns the result into a path. Both give an empty optional
 * when the call fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/process_info.h"

namespace tarnwick {
namespace {

os::ProcessSnapshotEntry entry(std::uint32_t pid, std::u16string_view name) {
  os::ProcessSnapshotEntry e;
  e.pid = pid;
  // The copy is capped at the array size and adds no ending 0, so the array must already hold
  // zeros behind a shorter name.
  std::copy_n(name.begin(), std::min(name.size(), e.exe_file.size()), e.exe_file.begin());
  return e;
}

TEST(ProcessNames, NamesFromTheSnapshot) {
  // Reading this name has to stop at the end of the array, since no 0 stops it earlier.
  os::ProcessSnapshotEntry full;  // 260 units without an ending 0
  full.pid = 9;
  std::fill(full.exe_file.begin(), full.exe_file.end(), u'a');
  std::vector<os::ProcessSnapshotEntry> entries = {
      entry(1, u"init"),
      entry(2, u"B\u00e4r.exe"),
      entry(3, u"x\xD800y.exe"),  // unpaired high surrogate
      entry(4, u"\xDC00"),        // unpaired low surrogate
      entry(5, u"\U0001F600.exe"),
      entry(6, u"old.exe"),
      entry(6, u"new.exe"),  // a later entry for the same id wins
      entry(7, u""),
      full,
  };
  auto names = process_names([&] { return std::optional(entries); });
  ASSERT_TRUE(names);
  // Nine entries give eight names because id 6 occurs twice.
  EXPECT_EQ(names->size(), 8u);
  EXPECT_EQ(names->at(1), "init");
  EXPECT_EQ(names->at(2), "B\xC3\xA4r.exe");
  EXPECT_EQ(names->at(3), "x\xEF\xBF\xBDy.exe");
  EXPECT_EQ(names->at(4), "\xEF\xBF\xBD");
  // A valid surrogate pair becomes one four-byte sequence, while each unpaired half above becomes
  // U+FFFD, the bytes EF BF BD.
  EXPECT_EQ(names->at(5), "\xF0\x9F\x98\x80.exe");
  EXPECT_EQ(names->at(6), "new.exe");
  EXPECT_EQ(names->at(7), "");
  EXPECT_EQ(names->at(9), std::string(260, 'a'));
}

TEST(ProcessNames, EmptySnapshotIsSuccessFailureIsNothing) {
  auto empty = process_names([] { return std::optional(std::vector<os::ProcessSnapshotEntry>{}); });
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(
      process_names([] { return std::optional<std::vector<os::ProcessSnapshotEntry>>(); }));
}

TEST(ProcessImagePath, QueryWithOneBufferOf1024Units) {
  // Like the Windows query: fails when the path and its ending 0 do not fit.
  auto query_for = [](std::u16string path, std::uint32_t* asked) {
    // The path is captured by value because the lambda outlives the parameter of query_for.
    return [path, asked](std::uint32_t pid, char16_t* buffer, std::uint32_t* size) {
      EXPECT_EQ(pid, 42u);
      *asked = *size;
      // 1023 units and the 0 make 1024 and fit; 1024 units need 1025 and fail.
      if (path.size() + 1 > *size) return false;
      std::copy(path.begin(), path.end(), buffer);
      buffer[path.size()] = 0;
      *size = std::uint32_t(path.size());
      return true;
    };
  };
  struct Case {
    const char* name;
    std::u16string path;
    std::optional<std::string> expected;
  } cases[] = {
      {"plain", u"C:\\Program Files\\App\\app.exe", "C:\\Program Files\\App\\app.exe"},
      {"non-ASCII", u"C:\\B\u00e4r\\b.exe", "C:\\B\xC3\xA4r\\b.exe"},
      {"unpaired surrogate", u"C:\\\xDBFF.exe", "C:\\\xEF\xBF\xBD.exe"},
      {"1023 units", u"C:\\" + std::u16string(1020, u'p'), "C:\\" + std::string(1020, 'p')},
      {"1024 units", u"C:\\" + std::u16string(1021, u'p'), std::nullopt},
  };
  for (const auto& c : cases) {
    std::uint32_t asked = 0;
    auto path = process_image_path(42, query_for(c.path, &asked));
    // Holds the size given in the last call, so a second try with a larger buffer would show here,
    // also for the path that does not fit.
    EXPECT_EQ(asked, 1024u) << c.name;
    ASSERT_EQ(path.has_value(), c.expected.has_value()) << c.name;
    if (path) {
      // u8string gives UTF-8 on every platform; its char8_t units are copied to char for the
      // comparison.
      auto text = path->u8string();
      EXPECT_EQ(std::string(text.begin(), text.end()), *c.expected) << c.name;
    }
  }
  EXPECT_FALSE(
      process_image_path(42, [](std::uint32_t, char16_t*, std::uint32_t*) { return false; }));
}

}  // namespace
}  // namespace tarnwick
