/*
 * Pins down start-up decisions (UI language, address from the command line, window options) with
 * tables of inputs and expected results, then checks the program icon down to single bytes. The
 * icon tests read the PNG and ICO at run time from the resources folder under build::source_dir,
 * so they need the source tree at hand. file_bytes loads a file, be32 and le pick numbers out of
 * it in the byte order of PNG and ICO, and decode_png confirms that the images decode. The tests
 * share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/png_image.h"
#include "app/startup.h"
#include "build_config.h"
#include "resources/embedded.h"

namespace tarnwick {
namespace {

// Windows language identifiers: the low ten bits are the primary language, the bits above them the
// region. 0x0C07 & 0x3FF and 0x0407 & 0x3FF both give 7, so both count as German.
constexpr std::uint16_t german = 0x0407, austrian = 0x0C07, swiss = 0x0807, liechtenstein = 0x1407,
                        english = 0x0409, french = 0x040C;

TEST(Startup, UiLanguage) {
  const auto De = UiLanguage::De, En = UiLanguage::En;
  struct Case {
    std::optional<Lang> setting;
    std::uint16_t system;
    // nullopt is an unset variable, "" one that is set but empty; neither may override the
    // setting.
    std::optional<std::string_view> variable;
    UiLanguage want;
  } cases[] = {
      // The setting wins over the system; the variable wins over both, when exactly "de"/"en".
      {Lang::De, english, std::nullopt, De},
      {Lang::En, german, std::nullopt, En},
      {Lang::De, german, "en", En},
      {Lang::En, english, "de", De},
      {Lang::De, english, "EN", De},
      {Lang::De, english, " en", De},
      {Lang::De, english, "en ", De},
      {Lang::De, english, "en_US", De},
      {Lang::De, english, "", De},
      {Lang::En, german, "DE", En},
      {std::nullopt, english, "de", De},
      {std::nullopt, german, "EN", De},
      // No setting: German for every region of primary language 7, else English.
      {std::nullopt, german, std::nullopt, De},
      {std::nullopt, austrian, std::nullopt, De},
      {std::nullopt, swiss, std::nullopt, De},
      {std::nullopt, liechtenstein, std::nullopt, De},
      {std::nullopt, 0x0007, std::nullopt, De},
      {std::nullopt, english, std::nullopt, En},
      {std::nullopt, french, std::nullopt, En},
      {std::nullopt, 0x0207, std::nullopt, En},  // primary 0x207: all ten bits count
      {std::nullopt, 0x0000, std::nullopt, En},
  };
  for (const Case& c : cases) {
    // A missing setting prints as -1, and the system language in hex without a prefix, 0x0407 as
    // 407.
    EXPECT_EQ(choose_ui_language(c.setting, c.system, c.variable), c.want)
        << "setting " << (c.setting ? int(*c.setting) : -1) << ", system " << std::hex << c.system
        << ", variable '" << c.variable.value_or("<none>") << "'";
  }
}

TEST(Startup, CommandLine) {
  // The expected address is the first argument after the program path that does not begin with
  // "--"; a single dash, as in "-x", does not exclude it. Blanks survive, and the invalid UTF-8
  // byte 0xFF turns into U+FFFD, the bytes EF BF BD. Its literal is split because "\xffa" would
  // read the a as a further hex digit.
  struct Case {
    std::vector<std::string> args;
    // nullopt means no address was given, which differs from an empty argument, passed on as "".
    std::optional<std::string> want;
  } cases[] = {
      {{"tarnwick", "--elevated", "example.org", "third"}, "example.org"},
      {{"tarnwick", "--elevated"}, std::nullopt},
      {{"tarnwick"}, std::nullopt},
      {{}, std::nullopt},
      {{"tarnwick", "-x", "example.org"}, "-x"},
      {{"tarnwick", "", "example.org"}, ""},
      {{"tarnwick", "--", "--lang=de", "  example.org "}, "  example.org "},
      {{"tarnwick", "example.org"}, "example.org"},
      // The program's own path is never the address.
      {{"example.org"}, std::nullopt},
      {{"tarnwick",
        "\xff"
        "a.org"},
       "\xEF\xBF\xBD"
       "a.org"},
  };
  for (const Case& c : cases) {
    std::string joined;
    // The brackets make empty arguments and outer blanks visible in a failure message.
    for (const auto& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(start_address(c.args), c.want) << joined;
  }
}

TEST(Startup, WindowOptions) {
  // Two pixels of four bytes; the eight different values would reveal a swapped or lost byte.
  const IconImage icon{2, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (bool demo : {false, true}) {
    SCOPED_TRACE(demo ? "demo" : "normal");
    gui::WindowOptions o = window_options(demo, icon);
    EXPECT_EQ(o.title, "Tarnwick");
    EXPECT_EQ(o.app_id, "Tarnwick");
    EXPECT_EQ(o.min_inner_size, (gui::Vec2{640, 400}));
    ASSERT_TRUE(o.icon);
    EXPECT_EQ(o.icon->width, 2);
    EXPECT_EQ(o.icon->height, 1);
    EXPECT_EQ(o.icon->rgba, icon.rgba);
    if (demo) {
      EXPECT_EQ(o.inner_size, (gui::Vec2{1100, 690}));
      EXPECT_EQ(o.position, (gui::Vec2{40, 40}));
      EXPECT_FALSE(o.centered);
      EXPECT_FALSE(o.persist_window);
    } else {
      EXPECT_EQ(o.inner_size, (gui::Vec2{1240, 760}));
      EXPECT_EQ(o.position, std::nullopt);
      EXPECT_TRUE(o.centered);
      EXPECT_TRUE(o.persist_window);
    }
  }
  EXPECT_FALSE(window_options(false, std::nullopt).icon);
}

// Binary mode matters on Windows, where text mode would alter line-end bytes, and a PNG signature
// contains CR LF. A file that cannot be opened yields an empty string, which the callers' size
// checks and comparisons report.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes go through uint8_t because char may be signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and flood the higher bits. The caller makes sure that at + 3 is inside b.
std::uint32_t be32(std::string_view b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint8_t(b[at + 3]);
}
// Starts at the highest byte and shifts down to the lowest: the bytes 00 01 give 1, then 1 << 8 |
// 0 = 256. At most four bytes fit the result.
std::uint32_t le(std::string_view b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | std::uint8_t(b[at + i]);
  return v;
}

TEST(ProgramIcon, EmbeddedPngIsTheResource) {
  const std::filesystem::path resources = std::filesystem::path(build::source_dir) / "resources";
  const std::string png = file_bytes(resources / "icon.png");
  auto embedded = resources::icon_png();
  ASSERT_EQ(std::string(embedded.begin(), embedded.end()), png);
  // IHDR: 256 x 256, 8 bits per channel, colour type 6 (RGBA), not interlaced.
  ASSERT_GE(png.size(), 33u);
  // The 33 bytes are the 8-byte signature and the IHDR chunk: length 4, type 4, data 13, checksum
  // 4. The type therefore starts at 12 and the data at 16.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(png, 16), 256u);
  EXPECT_EQ(be32(png, 20), 256u);
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 6);
  EXPECT_EQ(png[28], 0);

  auto image = decode_png(embedded);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 256u);
  EXPECT_EQ(image->height, 256u);
  EXPECT_EQ(image->rgba.size(), 256u * 256 * 4);
}

TEST(ProgramIcon, IcoHoldsNineSizesEndingWithThePng) {
  const std::filesystem::path resources = std::filesystem::path(build::source_dir) / "resources";
  const std::string ico = file_bytes(resources / "tarnwick.ico");
  const std::string png = file_bytes(resources / "icon.png");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le(ico, 0, 2), 0u);
  EXPECT_EQ(le(ico, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(le(ico, 4, 2), 9u);
  const std::uint32_t sizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};
  for (int i = 0; i < 9; ++i) {
    // The directory follows a 6-byte header in entries of 16 bytes; the ninth covers bytes 134 to
    // 149.
    const std::size_t entry = 6 + 16 * std::size_t(i);
    ASSERT_LE(entry + 16, ico.size());
    // The side is stored in one byte, which cannot hold 256, so 0 stands for it.
    const std::uint32_t side = le(ico, entry, 1) == 0 ? 256 : le(ico, entry, 1);
    EXPECT_EQ(side, sizes[i]);
    const std::uint32_t size = le(ico, entry + 8, 4), offset = le(ico, entry + 12, 4);
    // Checked before substr, which would silently shorten an image running past the end.
    ASSERT_LE(std::size_t(offset) + size, ico.size());
    const std::string image = ico.substr(offset, size);
    auto decoded = decode_png({reinterpret_cast<const std::uint8_t*>(image.data()), image.size()});
    ASSERT_TRUE(decoded) << "size " << sizes[i];
    EXPECT_EQ(decoded->width, sizes[i]);
    if (i == 8) {
      EXPECT_EQ(image, png);
    }
  }
}

TEST(ProgramIcon, OnlyPngDecodes) {
  auto icon = resources::icon_png();
  std::vector<std::uint8_t> bytes(icon.begin(), icon.end());
  EXPECT_FALSE(decode_png({}));
  // 100 bytes still include the signature and the whole IHDR, so a valid header alone must not be
  // enough.
  EXPECT_FALSE(decode_png(std::span(bytes).first(100)));  // cut short
  std::vector<std::uint8_t> bmp = {'B', 'M', 0x3a, 0, 0, 0, 0, 0, 0, 0,    0x36, 0, 0, 0,    0x28,
                                   0,   0,   0,    1, 0, 0, 0, 1, 0, 0,    0,    1, 0, 0x18, 0,
                                   0,   0,   0,    0, 4, 0, 0, 0, 0, 0,    0,    0, 0, 0,    0,
                                   0,   0,   0,    0, 0, 0, 0, 0, 0, 0xff, 0,    0, 0};
  EXPECT_FALSE(decode_png(bmp));
  // Spoils one letter of the signature and leaves the image data intact, so the refusal rests on
  // the signature.
  bytes[1] = 'Q';
  EXPECT_FALSE(decode_png(bytes));
}

}  // namespace
}  // namespace tarnwick
