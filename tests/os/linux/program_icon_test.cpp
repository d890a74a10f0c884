#include "os/linux/program_icon.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "os/linux/desktop_entries.h"
#include "support/temp_folder.h"

namespace tarnwick::os::xdg {
namespace {

namespace fs = std::filesystem;

void write_text(const fs::path& file, std::string_view text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A square PNG of one colour; its side tells which file the lookup picked.
void write_png(const fs::path& file, int side) {
  fs::create_directories(file.parent_path());
  std::vector<unsigned char> rgba;
  for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {10, 20, 30, 255});
  ASSERT_NE(stbi_write_png(file.c_str(), side, side, 4, rgba.data(), side * 4), 0) << file;
}

std::string entry(std::string_view lines) {
  return "# made by the test\n[Desktop Entry]\nType=Application\nName=Test\n" + std::string(lines) +
         "\n[Desktop Action other]\nExec=other\nIcon=other\n";
}

// A user data folder and a system one, the current theme "Fancy", hicolor, pixmaps and a PATH.
class ProgramIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path user = root() / "home/.local/share", system = root() / "usr/share";
    const fs::path hicolor = system / "icons/hicolor", fancy = system / "icons/Fancy";
    write_text(hicolor / "index.theme",
               "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,24x24/apps,32x32/apps,"
               "48x48/apps,scalable/apps,\nScaledDirectories=16x16@2/apps\n\n"
               "[16x16/apps]\nSize=16\n[24x24/apps]\nSize=24\n[32x32/apps]\nSize=32\n"
               "[48x48/apps]\nSize=48\n[scalable/apps]\nSize=128\nType=Scalable\n"
               "[16x16@2/apps]\nSize=16\nScale=2\n");
    write_text(fancy / "index.theme",
               "[Icon Theme]\nDirectories=16x16/apps, 48x48/apps\n"
               "[16x16/apps]\nSize=16\n[48x48/apps]\nSize=48\n");

    // The editor: in the current theme (16 and 48, equally far from 32) and in hicolor (32).
    write_text(system / "applications/editor.desktop",
               entry(R"(Exec="/opt/My Editor/editor" --new %F)"
                     "\nIcon=editor"));
    write_png(fancy / "16x16/apps/editor.png", 16);
    write_png(fancy / "48x48/apps/editor.png", 48);
    write_png(hicolor / "32x32/apps/editor.png", 32);
    // A tool known by its bare name, in hicolor only; a user's icon folder without index.theme.
    write_text(user / "applications/tools/tool.desktop",
               entry("TryExec=tool\nExec=tool -x\nIcon=tool"));
    write_png(hicolor / "16x16/apps/tool.png", 16);
    write_png(user / "icons/hicolor/24x24/apps/tool.png", 24);
    // Doubled pixels count: 16 at scale 2 is 32 px.
    write_text(system / "applications/sharp.desktop",
               entry("Exec=/opt/sharp/sharp\nIcon=sharp.png"));
    write_png(hicolor / "24x24/apps/sharp.png", 24);
    write_png(hicolor / "16x16@2/apps/sharp.png", 32);
    // Reached through PATH and a link: "runme" runs as real/runme-1.2.
    write_text(system / "applications/runme.desktop", entry("Exec=runme\nIcon=runme"));
    write_png(root() / "pixmaps/runme.png", 20);
    write_text(root() / "real/runme-1.2", "#!/bin/sh\n");
    fs::create_directories(root() / "bin");
    fs::create_symlink(root() / "real/runme-1.2", root() / "bin/runme");
    // An absolute icon path, a missing one, a broken PNG.
    write_text(system / "applications/painter.desktop",
               entry("Exec=/opt/painter/paint\nIcon=" + (root() / "art/painter.png").string()));
    write_png(root() / "art/painter.png", 40);
    write_text(system / "applications/lost.desktop",
               entry("Exec=/opt/lost/lost\nIcon=" + (root() / "art/nothing.png").string()));
    write_text(system / "applications/broken.desktop", entry("Exec=/opt/broken/app\nIcon=broken"));
    write_text(hicolor / "32x32/apps/broken.png", "\x89PNG\r\n\x1a\n but then nothing");
    write_png(hicolor / "16x16/apps/broken.png", 16);
    // Entries that give nothing: hidden by the user, no icon, not an application.
    write_text(system / "applications/gone.desktop", entry("Exec=/opt/gone/app\nIcon=tool"));
    write_text(user / "applications/gone.desktop", entry("Exec=/opt/gone/app\nHidden=true"));
    write_text(system / "applications/plain.desktop", entry("Exec=/opt/plain/app"));
    write_text(
        system / "applications/link.desktop",
        "[Desktop Entry]\nType=Link\nURL=http://example.org/\nExec=/opt/link/app\nIcon=tool\n");
  }

  const fs::path& root() const { return temp_.path(); }

  IconSearch search() const {
    IconSearch s;
    s.data_dirs = {root() / "home/.local/share", root() / "usr/share"};
    s.icon_dirs = {root() / "home/.icons", root() / "home/.local/share/icons",
                   root() / "usr/share/icons"};
    s.pixmap_dirs = {root() / "pixmaps"};
    s.program_dirs = {root() / "nowhere", root() / "bin"};
    s.theme = "Fancy";
    return s;
  }

  test::TempFolder temp_;
};

TEST_F(ProgramIconTest, FindsTheIconFileOfTheEntry) {
  const IconLocator locator(search());
  struct Case {
    const char* image;
    std::string icon;  // below the fixture root; empty: none
  } cases[] = {
      {"/opt/My Editor/editor", "usr/share/icons/Fancy/48x48/apps/editor.png"},
      {"/usr/local/bin/tool", "home/.local/share/icons/hicolor/24x24/apps/tool.png"},
      {"/opt/sharp/sharp", "usr/share/icons/hicolor/16x16@2/apps/sharp.png"},
      {"/opt/painter/paint", "art/painter.png"},
      {"/opt/unknown/app", ""},
      {"/opt/lost/lost", ""},
      {"/opt/gone/app", ""},
      {"/opt/plain/app", ""},
      {"/opt/link/app", ""},
  };
  for (const auto& c : cases) {
    const auto file = locator.icon_file(c.image);
    if (c.icon.empty()) {
      EXPECT_FALSE(file) << c.image << " gave " << file.value_or("");
    } else {
      EXPECT_EQ(file.value_or(""), root() / c.icon) << c.image;
    }
  }
  EXPECT_EQ(locator.icon_file(root() / "real/runme-1.2").value_or(""),
            root() / "pixmaps/runme.png");
}

TEST_F(ProgramIconTest, DecodesToShellPixels) {
  const IconLocator locator(search());
  const auto icon = load_program_icon("/usr/local/bin/tool", locator);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 24u);
  EXPECT_EQ(icon->height, 24u);
  ASSERT_EQ(icon->bgra.size(), 24u * 24 * 4);
  EXPECT_EQ(std::vector<unsigned char>(icon->bgra.begin(), icon->bgra.begin() + 4),
            (std::vector<unsigned char>{30, 20, 10, 255}));

  EXPECT_FALSE(load_program_icon("/opt/broken/app", locator));  // the nearest PNG is broken
  EXPECT_FALSE(load_program_icon("/opt/unknown/app", locator));
  EXPECT_FALSE(decode_icon_file(root() / "art"));  // a folder
}

extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string chunk(std::string_view type, std::string_view data) {
  std::string c;
  for (int shift : {24, 16, 8, 0}) c += char((data.size() >> shift) & 0xff);
  return c + std::string(type) + std::string(data) + std::string(4, '\0');  // CRC unchecked
}

// Icon files come from folders that users and installed packages write to. Whatever a file
// claims in its header, only a small PNG is decoded, and no buffer is sized from a header
// before that is known.
TEST(IconFile, OnlySmallPngsAreDecoded) {
  test::TempFolder tmp;
  auto file = [&](const std::string& name, const std::string& bytes) {
    write_text(tmp.path() / name, bytes);
    return tmp.path() / name;
  };
  auto png = [&](const std::string& name, int w, int h) {
    std::vector<unsigned char> rgba(std::size_t(w) * h * 4, 200);
    EXPECT_NE(stbi_write_png((tmp.path() / name).c_str(), w, h, 4, rgba.data(), w * 4), 0);
    return tmp.path() / name;
  };

  EXPECT_TRUE(decode_icon_file(png("ok.png", 512, 512)));
  EXPECT_FALSE(decode_icon_file(png("wide.png", 513, 1)));
  EXPECT_FALSE(decode_icon_file(png("tall.png", 1, 600)));

  // A TGA header for 8224 x 8224 and a GIF one for 32767 x 32767, both named .png.
  std::string tga(18, '\0');
  tga[2] = 2, tga[12] = tga[14] = 0x20, tga[13] = tga[15] = 0x20, tga[16] = 32;
  EXPECT_FALSE(decode_icon_file(file("tga.png", tga + std::string(108, '\0'))));
  EXPECT_FALSE(
      decode_icon_file(file("gif.png", std::string("GIF89a\xff\x7f\xff\x7f\0\0\0", 13) + "\x2c")));

  // A real PNG whose header claims 16384 x 16384.
  std::string big = read_all(png("small.png", 4, 4));
  big[16] = big[20] = 0, big[17] = big[21] = 0x40, big[18] = big[19] = big[22] = big[23] = 0;
  EXPECT_FALSE(decode_icon_file(file("big.png", big)));

  // An 8 x 8 picture whose pixel data inflates to 10 MB.
  const std::string eight = read_all(png("eight.png", 8, 8));
  std::vector<unsigned char> zeros(10 << 20, 0);
  int length = 0;
  unsigned char* packed = stbi_zlib_compress(zeros.data(), int(zeros.size()), &length, 8);
  ASSERT_TRUE(packed);
  const std::string bomb = eight.substr(0, 33) +
                           chunk("IDAT", std::string(reinterpret_cast<char*>(packed), length)) +
                           chunk("IEND", "");
  std::free(packed);
  EXPECT_FALSE(decode_icon_file(file("bomb.png", bomb)));

  // A valid PNG grown past the file limit by a chunk decoders skip.
  const std::string padded =
      eight.substr(0, 33) + chunk("tEXt", std::string(1 << 20, 'x')) + eight.substr(33);
  EXPECT_FALSE(decode_icon_file(file("padded.png", padded)));
  EXPECT_TRUE(decode_icon_file(file("eight-copy.png", eight)));

  // Not a regular file.
  ASSERT_EQ(mkfifo((tmp.path() / "fifo.png").c_str(), 0600), 0);
  EXPECT_FALSE(decode_icon_file(tmp.path() / "fifo.png"));
  fs::create_symlink("/dev/zero", tmp.path() / "zero.png");
  EXPECT_FALSE(decode_icon_file(tmp.path() / "zero.png"));
}

TEST(DesktopEntry, ExecProgram) {
  struct Case {
    const char* exec;
    const char* program;
  } cases[] = {
      {"vim %F", "vim"},
      {"  /usr/bin/python3.11", "/usr/bin/python3.11"},
      {R"("/opt/My App/run" %u)", "/opt/My App/run"},
      {R"("/opt/q\"uote\\d/run")", R"(/opt/q"uote\d/run)"},
      {R"("/opt/unclosed)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(exec_program(c.exec), c.program) << c.exec;
}

}  // namespace
}  // namespace tarnwick::os::xdg
