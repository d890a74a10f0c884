/*
 * Checks how the program's fonts are put together and which glyphs are ready when text is laid
 * out. The first tests need no installed font: loader_of hands program_fonts made-up data, and
 * small files in a temporary folder stand for fonts. The later ones give the system's fonts to a
 * HeadlessHarness, lay text out in one frame and read the glyphs' missing flags again in the next.
 * The order of frames matters there, because a glyph outside the base ranges is baked only after a
 * text has asked for it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "gui/glyphs.h"
#include "gui/headless.h"
#include "gui/theme.h"
#include "gui/ui.h"

namespace tarnwick::gui {
namespace {

using Names = std::vector<std::string>;

// The set is captured by value, so the loader stays valid after the argument is gone. The single
// byte makes the data non-empty but not a real font, so the definitions built from it are only
// inspected, not given to a context.
FontLoader loader_of(std::set<std::string> found) {
  return [found](std::string_view name) -> std::optional<FontData> {
    if (!found.count(std::string(name))) return std::nullopt;
    FontData d;
    d.bytes = {1};
    return d;
  };
}

// The strong and icons families fall back to ui and then default, without symbols or cjk.
// Monospace does not fall back to ui: with only ui and symbols found it is default, symbols. A
// font that was not found leaves no gap in the list.
TEST(Fonts, FamiliesAreBuiltInTheTablesOrder) {
  struct Case {
    std::set<std::string> found;
    Names proportional, monospace, strong, icons;
  } cases[] = {
      {{"ui", "mono", "strong", "icons", "symbols", "cjk"},
       {"ui", "default", "symbols", "cjk"},
       {"mono", "default", "symbols", "cjk"},
       {"strong", "ui", "default"},
       {"icons", "ui", "default"}},
      {{}, {"default"}, {"default"}, {"default"}, {"default"}},
      {{"strong", "icons", "cjk"},
       {"default", "cjk"},
       {"default", "cjk"},
       {"strong", "default"},
       {"icons", "default"}},
      {{"ui", "symbols"},
       {"ui", "default", "symbols"},
       {"default", "symbols"},
       {"ui", "default"},
       {"ui", "default"}},
  };
  for (const auto& c : cases) {
    const FontDefinitions d = program_fonts(loader_of(c.found));
    // at() throws for an unknown key, so the case with nothing found also proves that the four
    // families exist.
    EXPECT_EQ(d.families.at(FontFamily::proportional()), c.proportional);
    EXPECT_EQ(d.families.at(FontFamily::monospace()), c.monospace);
    EXPECT_EQ(d.families.at(FontFamily::named("strong")), c.strong);
    EXPECT_EQ(d.families.at(FontFamily::named("icons")), c.icons);
    for (const auto& name : c.found) EXPECT_TRUE(d.font_data.count(name)) << name;
  }
}

TEST(Fonts, FirstReadableCandidateOfTheFontsFolder) {
  // The folder's name is fixed, so whatever an aborted run left behind is removed first.
  const auto dir = std::filesystem::temp_directory_path() / "tarnwick_fonts_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // A candidate that cannot be read (here a folder) is passed over like a missing one.
  std::filesystem::create_directories(dir / "SegUIVar.ttf");
  // Each temporary stream is destroyed at the end of its statement, which writes and closes the
  // file before the loader reads it.
  std::ofstream(dir / "segoeui.ttf") << "second";
  std::ofstream(dir / "other.ttf") << "third";
  const std::string_view ui[] = {"SegUIVar.ttf", "segoeui.ttf", "other.ttf"};
  const auto found = load_first_font(dir, ui);
  ASSERT_TRUE(found);
  // "second" shows both that the folder was skipped and that the search stopped before other.ttf.
  EXPECT_EQ(std::string(found->bytes.begin(), found->bytes.end()), "second");
  const std::string_view missing[] = {"SegoeIcons.ttf", "segmdl2.ttf"};
  EXPECT_FALSE(load_first_font(dir, missing));
  std::filesystem::remove_all(dir);

  EXPECT_EQ(fonts_folder(std::nullopt), std::filesystem::path("C:\\Windows") / "Fonts");
  // An empty string counts as a given value: the result is the relative path Fonts, not the
  // default under C:\Windows.
  EXPECT_EQ(fonts_folder(std::string()), std::filesystem::path("Fonts"));
  EXPECT_EQ(fonts_folder(std::string("D:\\Win")), std::filesystem::path("D:\\Win") / "Fonts");
}

// With the system's fonts (the dependency script installs the free ones).
TEST(Fonts, SystemFontsDrawEveryIconAndLoadOtherScriptsWhenNeeded) {
  const FontDefinitions defs = program_fonts(system_font_loader());
  for (const char* name : {"ui", "strong", "mono", "icons", "symbols", "cjk"})
    ASSERT_TRUE(defs.font_data.count(name)) << name << " not found on this system";
  HeadlessHarness h;
  h.context().set_fonts(defs);
  std::string all;
  for (const char* g : glyph::all) all += g;
  // Overwritten on each step, so the expectations see the layout of the latest frame.
  LaidOutText glyphs, cyrillic, regular, bold, cjk;
  auto frame = [&](Root& root) {
    root.central_panel({}, [&](Ui& ui) {
      const Painter p = ui.painter();
      glyphs = p.lay_out_single(all, FontId::named(15, "icons"), {});
      cyrillic = p.lay_out_single("\u0416", FontId::proportional(14), {});
      // Chinese, Japanese kana and Korean program names.
      cjk = p.lay_out_single("\u5fae\u4fe1 \u30ab\u30e1\u30e9 \uce74\uce74\uc624",
                             FontId::proportional(14), {});
      regular = p.lay_out_single("Tarnwick", FontId::proportional(14), {});
      bold = p.lay_out_single("Tarnwick", FontId::named(14, "strong"), {});
    });
  };
  h.step(frame);
  EXPECT_TRUE(cyrillic.rows[0].glyphs[0].missing);  // not baked up front
  h.step(frame);
  ASSERT_EQ(glyphs.rows.size(), 1u);
  // Holds only while each entry of glyph::all is a single code point.
  ASSERT_EQ(glyphs.rows[0].glyphs.size(), std::size(glyph::all));
  for (const auto& g : glyphs.rows[0].glyphs) {
    EXPECT_FALSE(g.missing) << std::hex << static_cast<unsigned>(g.ch);
    EXPECT_GT(g.advance, 10);
  }
  EXPECT_FALSE(cyrillic.rows[0].glyphs[0].missing);  // baked once a text asked for it
  for (const auto& g : cjk.rows[0].glyphs) EXPECT_FALSE(g.missing) << std::hex << unsigned(g.ch);
  // Same word and size, so a greater width means that strong did not fall back to the regular
  // face.
  EXPECT_GT(bold.size.x, regular.size.x);
}

TEST(Fonts, ReplacementCharacterIsBakedOnceATextNeedsMoreThanTheBaseRanges) {
  const FontDefinitions defs = program_fonts(system_font_loader());
  // Whether the replacement character is baked in the frame after one that drew `text`.
  auto baked_after = [&](const char* text) {
    // A new harness for each text, since glyphs baked for one text would otherwise still be there
    // for the next.
    HeadlessHarness h;
    h.context().set_fonts(defs);
    auto draw = [&](const char* t, bool& missing) {
      h.step([&](Root& root) {
        root.central_panel({}, [&](Ui& ui) {
          missing = ui.painter()
                        .lay_out_single(t, FontId::proportional(14), {})
                        .rows[0]
                        .glyphs[0]
                        .missing;
        });
      });
    };
    bool missing = false;
    // This draw only makes the request. Its flag is overwritten by the second draw, whose frame
    // tells whether the replacement character is there.
    draw(text, missing);
    draw("\uFFFD", missing);
    return !missing;
  };
  // Latin text leaves it out (it would lengthen every font's lookup table to the end of the
  // basic plane); a code point that no font has is drawn as it, so it is baked then.
  EXPECT_FALSE(baked_after("Tarnwick \u00e4\u2026"));
  // U+0378 is unassigned and lies in the basic plane, U+1F600 lies beyond it; both must bring in
  // the replacement character.
  EXPECT_TRUE(baked_after("\u0378"));
  EXPECT_TRUE(baked_after("\U0001F600"));
}

}  // namespace
}  // namespace tarnwick::gui
