/*
 * Checks how settings turn into JSON text and back, and how that text is kept in settings.json.
 * Reading is all or nothing: a wrong value for a known key, a repeated key or text after the
 * object gives the plain defaults, never a partly read mix. A save writes a temporary file first,
 * so a failed or simultaneous save leaves one whole version in place. Tests that touch files use
 * their own temporary folder and reach the default location by setting environment variables.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "app/settings.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace tarnwick {
namespace {

// Binary mode keeps line ends as they are, so results compare byte for byte. A missing file gives
// an empty string, not an error.
std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces what the file held before. The folder has to exist already, and a failed write is not
// reported.
void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Starts from the defaults, so a case names only the fields in which it differs.
Settings with(auto change) {
  Settings s;
  change(s);
  return s;
}

TEST(Settings, ReaderRules) {
  const Settings defaults;
  // Nested 100000 levels deep: a reader that made one call per level could exhaust the stack, even
  // though the value belongs to an unknown key.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // Many refused cases carry a valid show_lan of true beside the fault, so a reader that kept what
  // it had read so far would differ from the defaults. The NUL cases need an explicit length,
  // since the constructor would otherwise stop at the NUL: the object takes 18 bytes, so a length
  // of 19 includes the NUL.
  struct Case {
    std::string name;
    std::string file;
    Settings want;
  } cases[] = {
      {"empty file", "", defaults},
      {"only white space", " \t\r\n", defaults},
      {"empty object", "{}", defaults},
      {"one key", R"({"show_lan": true})", with([](Settings& s) { s.show_lan = true; })},
      {"all keys",
       R"({"lang":"En","show_lan":true,"show_closed":false,"geo_online":false,"recent_urls":["a","b"]})",
       with([](Settings& s) {
         s.lang = Lang::En;
         s.show_lan = true;
         s.show_closed = false;
         s.geo_online = false;
         s.recent_urls = {"a", "b"};
       })},
      {"lang null", R"({"lang": null, "show_lan": true})",
       with([](Settings& s) { s.show_lan = true; })},
      {"lang lower case", R"({"show_lan": true, "lang": "de"})", defaults},
      {"lang unknown text", R"({"show_lan": true, "lang": "Deutsch"})", defaults},
      {"lang object", R"({"lang": {"De": null}})", with([](Settings& s) { s.lang = Lang::De; })},
      {"lang object with value", R"({"show_lan": true, "lang": {"De": 1}})", defaults},
      {"lang object empty", R"({"show_lan": true, "lang": {}})", defaults},
      {"lang object two keys", R"({"show_lan": true, "lang": {"De": null, "En": null}})", defaults},
      {"lang number", R"({"show_lan": true, "lang": 1})", defaults},
      {"lang list", R"({"show_lan": true, "lang": ["De"]})", defaults},
      {"flag null", R"({"show_lan": true, "show_closed": null})", defaults},
      {"flag number", R"({"show_lan": true, "show_closed": 0})", defaults},
      {"flag string", R"({"show_lan": true, "geo_online": "true"})", defaults},
      {"urls with a number", R"({"show_lan": true, "recent_urls": ["a", 2]})", defaults},
      {"urls null", R"({"show_lan": true, "recent_urls": null})", defaults},
      {"urls nested list", R"({"show_lan": true, "recent_urls": [["a"]]})", defaults},
      {"duplicate key, equal values",
       R"({"show_lan": true, "geo_online": true, "geo_online": true})", defaults},
      {"unknown key with nested value",
       R"({"extra": {"a": [1, {"b": null}], "c": "x"}, "show_lan": true})",
       with([](Settings& s) { s.show_lan = true; })},
      {"deeply nested unknown value", R"({"extra": )" + deep + R"(, "show_lan": true})",
       with([](Settings& s) { s.show_lan = true; })},
      {"keys are case-sensitive", R"({"Show_Lan": true, "show_closed": false})",
       with([](Settings& s) { s.show_closed = false; })},
      {"final line feed", "{\"show_lan\": true}\n", with([](Settings& s) { s.show_lan = true; })},
      {"text after the object", "{\"show_lan\": true} x", defaults},
      {"second object", "{\"show_lan\": true}{}", defaults},
      {"NUL and more after the object", std::string("{\"show_lan\": true}\0junk", 22), defaults},
      {"NUL alone after the object", std::string("{\"show_lan\": true}\0", 19), defaults},
      {"byte-order mark", "\xEF\xBB\xBF{\"show_lan\": true}", defaults},
      {"invalid UTF-8", "{\"show_lan\": true, \"x\": \"\xFF\"}", defaults},
      {"broken JSON", R"({"show_lan": true,)", defaults},
      {"top-level null", "null", defaults},
      {"top-level string", R"("De")", defaults},
      {"list form, all five", R"(["En", true, false, false, ["x"]])", with([](Settings& s) {
         // In the list form the position replaces the key, in the order in which the writer puts
         // the keys. A shorter list leaves the rest at the defaults, while a sixth value makes the
         // whole file invalid.
         s.lang = Lang::En;
         s.show_lan = true;
         s.show_closed = false;
         s.geo_online = false;
         s.recent_urls = {"x"};
       })},
      {"list form, shorter", R"([{"De": null}, true])", with([](Settings& s) {
         s.lang = Lang::De;
         s.show_lan = true;
       })},
      {"list form, empty", "[]", defaults},
      {"list form, six values", R"([null, true, true, true, [], 1])", defaults},
      {"list form, wrong type", R"([null, true, 1])", defaults},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_settings(c.file), c.want) << c.name;
}

TEST(Settings, ReadsMoreThanFifteenAddresses) {
  std::string file = R"({"recent_urls": [)";
  // The comma goes before each item except the first, giving "u0","u1" and so on.
  for (int i = 0; i < 20; ++i) file += (i ? ",\"u" : "\"u") + std::to_string(i) + "\"";
  file += "]}";
  auto s = parse_settings(file);
  // Reading does not cut the list, so a longer one survives intact.
  ASSERT_EQ(s.recent_urls.size(), 20u);
  EXPECT_EQ(s.recent_urls[19], "u19");
}

TEST(Settings, WritesDefaultsExactly) {
  // Pins the layout: fixed key order, two spaces of indent, an empty list on one line and no line
  // feed at the end.
  EXPECT_EQ(settings_text(Settings{}),
            "{\n"
            "  \"lang\": null,\n"
            "  \"show_lan\": false,\n"
            "  \"show_closed\": true,\n"
            "  \"geo_online\": true,\n"
            "  \"recent_urls\": []\n"
            "}");
}

TEST(Settings, WritesListWithEscapesExactly) {
  Settings s;
  s.lang = Lang::De;
  s.show_lan = true;
  // Covers characters with a short escape, control characters without one and those written as
  // they are: the slash, 0x7F and text beyond ASCII. The explicit length keeps the leading NUL in
  // the third address.
  s.recent_urls = {"a\"b\\c/d", "t\tn\nr\rb\bf\f\x01\x1f\x7f", std::string("\0z", 2),
                   "münchen.de ✓"};
  const std::string want =
      "{\n"
      "  \"lang\": \"De\",\n"
      "  \"show_lan\": true,\n"
      "  \"show_closed\": true,\n"
      "  \"geo_online\": true,\n"
      "  \"recent_urls\": [\n"
      "    \"a\\\"b\\\\c/d\",\n"
      "    \"t\\tn\\nr\\rb\\bf\\f\\u0001\\u001f\x7f\",\n"
      "    \"\\u0000z\",\n"
      "    \"münchen.de ✓\"\n"
      "  ]\n"
      "}";
  EXPECT_EQ(settings_text(s), want);
  // Reading has to undo each escape, so the text gives back the same settings.
  EXPECT_EQ(parse_settings(settings_text(s)), s);
}

TEST(Settings, SaveCreatesMissingFolders) {
  test::TempFolder tmp;
  const auto folder = tmp.path() / "a" / "b" / "Tarnwick";
  Settings s;
  s.geo_online = false;
  // None of the three folders exists yet; the save creates the whole chain.
  ASSERT_TRUE(save_settings_in(folder, s));
  EXPECT_EQ(read_bytes(folder / "settings.json"), settings_text(s));
  EXPECT_EQ(load_settings_from(folder / "settings.json"), s);
  // Nothing but the file itself is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Settings, SavesAtTheSameTimeNeverMixTheirBytes) {
  test::TempFolder tmp;
  Settings a, b;
  // The two files differ greatly in length, about 3000 bytes of addresses against none, so a short
  // save written over a long one would leave a visible tail.
  a.recent_urls.assign(15, std::string(200, 'a'));
  b.show_lan = true;
  // Atomic because both threads count in it.
  std::atomic<int> mixed{0};
  auto saver = [&](const Settings& s) {
    for (int i = 0; i < 200; ++i) {
      save_settings_in(tmp.path(), s);
      const std::string bytes = read_bytes(tmp.path() / "settings.json");
      // The other thread may have saved in between, so either text is right. An empty result, from
      // a file missing for a moment, counts as mixed too.
      if (bytes != settings_text(a) && bytes != settings_text(b)) ++mixed;
    }
  };
  std::thread first(saver, a), second(saver, b);
  // Both threads have to end before the count is read and before the folder and the settings they
  // refer to go out of scope.
  first.join();
  second.join();
  EXPECT_EQ(mixed, 0);
}

TEST(Settings, FailedSaveLeavesOldFileWhole) {
  test::TempFolder tmp;
  Settings old;
  old.recent_urls = {"old.example"};
  ASSERT_TRUE(save_settings_in(tmp.path(), old));
  // A folder in the way of the temporary file makes the write fail.
  std::filesystem::create_directory(tmp.path() / "settings.x.tmp");
  Settings changed;
  changed.show_lan = true;
  // The temporary name is passed in so that the folder created above is certain to be in its way.
  EXPECT_FALSE(save_settings_in(tmp.path(), changed, "settings.x.tmp"));
  // The failure comes before the old file is replaced, so its bytes stay as they were.
  EXPECT_EQ(read_bytes(tmp.path() / "settings.json"), settings_text(old));
}

TEST(Settings, UnreadableFileGivesDefaults) {
  test::TempFolder tmp;
  EXPECT_EQ(load_settings_from(tmp.path() / "missing.json"), Settings{});
  EXPECT_EQ(load_settings_from(tmp.path()), Settings{});  // a folder, not a file
  write_bytes(tmp.path() / "bom.json", "\xEF\xBB\xBF{}");
  EXPECT_EQ(load_settings_from(tmp.path() / "bom.json"), Settings{});
}

// What sits at the settings path may be anything; only a regular file of a sane size is read,
// and nothing is ever written by reading.
TEST(Settings, OnlyARegularFileOfSaneSizeIsRead) {
  test::TempFolder tmp;
  const std::string good = R"({"show_lan": true})";
  write_bytes(tmp.path() / "good.json", good);
  std::filesystem::create_symlink(tmp.path() / "good.json", tmp.path() / "link.json");
  // A link is followed, and what it points to decides whether the file is read.
  EXPECT_TRUE(load_settings_from(tmp.path() / "link.json").show_lan);

  // A FIFO nobody writes to would block the start for ever.
  ASSERT_EQ(mkfifo((tmp.path() / "fifo.json").c_str(), 0600), 0);
  EXPECT_EQ(load_settings_from(tmp.path() / "fifo.json"), Settings{});
  // A device that never ends.
  std::filesystem::create_symlink("/dev/zero", tmp.path() / "zero.json");
  EXPECT_EQ(load_settings_from(tmp.path() / "zero.json"), Settings{});

  // Valid JSON beyond the limit, padded with white space: defaults, file untouched.
  std::string big = good + std::string(settings_size_limit, ' ');
  write_bytes(tmp.path() / "big.json", big);
  // The file is 18 bytes over the limit, and its size alone rules it out, as the JSON is valid.
  EXPECT_EQ(load_settings_from(tmp.path() / "big.json"), Settings{});
  EXPECT_EQ(read_bytes(tmp.path() / "big.json"), big);
  // Cuts only padding, so the object stays complete. A file of exactly the limit is still read.
  big.resize(settings_size_limit);
  write_bytes(tmp.path() / "big.json", big);
  EXPECT_TRUE(load_settings_from(tmp.path() / "big.json").show_lan);
}

TEST(Settings, ManyKeysAreReadAndADuplicateAmongThemIsFound) {
  std::string file = "{";
  // Comparing each new key with all earlier ones would take about 1.25 billion comparisons for
  // these 50000.
  for (int i = 0; i < 50000; ++i) file += "\"k" + std::to_string(i) + "\":0,";
  EXPECT_TRUE(parse_settings(file + R"("show_lan": true})").show_lan);
  // The repeated key is one the settings do not know, and its values differ; it still makes the
  // whole file invalid.
  EXPECT_EQ(parse_settings(file + R"("show_lan": true, "k49999": 1})"), Settings{});
}

TEST(Settings, FolderFallsBackToTemporaryFolder) {
  test::TempFolder tmp;
  // Both variables have to be unset, or a folder from the tester's own environment could be used
  // instead of the temporary one.
  test::ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  test::ScopedEnv home("HOME", std::nullopt);
  test::ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  EXPECT_EQ(settings_dir(), tmp.path() / "Tarnwick");

  EXPECT_EQ(load_settings(), Settings{});
  EXPECT_FALSE(std::filesystem::exists(tmp.path() / "Tarnwick"));  // reading creates nothing
  Settings s;
  s.show_closed = false;
  // The folder did not exist a moment ago, so saving to the default place creates it as well.
  save_settings(s);
  EXPECT_EQ(load_settings(), s);
}

TEST(Settings, FolderUnderRoamingData) {
  test::TempFolder tmp;
  test::ScopedEnv xdg("XDG_CONFIG_HOME", tmp.path().string());
  // With this variable set, the application's folder lies directly below it, and HOME need not be
  // changed for the test.
  EXPECT_EQ(settings_dir(), tmp.path() / "Tarnwick");
}

}  // namespace
}  // namespace tarnwick
