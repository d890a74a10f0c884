// Where the program's fonts come from: the Windows fonts folder, or fontconfig elsewhere.
#include <array>

#include "gui/theme.h"

#include "gui/glyphs.h"
#include "os/env.h"

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace tarnwick::gui {
namespace {

#ifdef _WIN32

struct Candidates {
  std::string_view name;
  std::array<std::string_view, 3> files;
};

constexpr Candidates windows_fonts[] = {
    {"ui", {"SegUIVar.ttf", "segoeui.ttf"}},
    {"mono", {"CascadiaMono.ttf", "consola.ttf"}},
    {"strong", {"segoeuib.ttf"}},
    {"icons", {"SegoeIcons.ttf", "segmdl2.ttf"}},
    {"symbols", {"seguisym.ttf"}},
    {"cjk", {"msyh.ttc", "YuGothR.ttc", "malgun.ttf"}},
};

std::optional<FontData> windows_font(std::string_view name) {
  for (const auto& c : windows_fonts) {
    if (c.name != name) continue;
    std::vector<std::string_view> files;
    for (auto f : c.files)
      if (!f.empty()) files.push_back(f);
    return load_first_font(fonts_folder(os::env_var("WINDIR")), files);
  }
  return std::nullopt;
}

#else

// Glyphs of the free Material Icons font for the private-use code points of the Windows icon
// font that the interface draws: shown as → the Material glyph of the same meaning.
constexpr GlyphRemap material_icons[] = {
    {glyph::code_point(glyph::menu), 0xE5D2},     // menu
    {glyph::code_point(glyph::map_pin), 0xE55F},  // map pin (place)
    // The chevrons of the group rows: Material's marks fill half of their square, where the
    // Windows chevrons span nearly all of theirs.
    {glyph::code_point(glyph::chevron_down), 0xE5CF, 1.7f},  // chevron down (expand_more)
    {glyph::code_point(glyph::cancel), 0xE5CD},              // cancel (close)
    {glyph::code_point(glyph::program), 0xE5C3},        // all apps (apps): program without icon
    {glyph::code_point(glyph::search), 0xE8B6},         // search
    {glyph::code_point(glyph::arrow_forward), 0xE5C8},  // forward (arrow_forward)
    {glyph::code_point(glyph::refresh), 0xE5D5},        // refresh
    {glyph::code_point(glyph::remove), 0xE872},         // delete
    {glyph::code_point(glyph::play), 0xE037},           // play (play_arrow)
    {glyph::code_point(glyph::pause), 0xE034},          // pause
    {glyph::code_point(glyph::chevron_right), 0xE5CC, 1.7f},  // chevron right
    {glyph::code_point(glyph::globe), 0xE80B},                // globe (public)
    {glyph::code_point(glyph::warning), 0xE002},              // warning
    {glyph::code_point(glyph::admin), 0xEF3D},                // admin (admin_panel_settings)
    {glyph::code_point(glyph::history), 0xE889},              // history
    {glyph::code_point(glyph::folder), 0xE2C8},               // folder open
    {glyph::code_point(glyph::copy), 0xE14D},                 // copy (content_copy)
    {glyph::code_point(glyph::info), 0xE88E},                 // info
    {glyph::code_point(glyph::network), 0xEB2F},              // network (lan)
    {glyph::code_point(glyph::language), 0xE8E2},             // language (translate)
};

struct Candidate {
  const char* family;
  int weight;
};

struct Candidates {
  std::string_view name;
  std::array<Candidate, 5> fonts;
};

constexpr Candidates linux_fonts[] = {
    {"ui", {{{"Noto Sans", FC_WEIGHT_REGULAR}, {"DejaVu Sans", FC_WEIGHT_REGULAR}}}},
    {"mono", {{{"DejaVu Sans Mono", FC_WEIGHT_REGULAR}, {"Noto Sans Mono", FC_WEIGHT_REGULAR}}}},
    {"strong", {{{"Noto Sans", FC_WEIGHT_BOLD}, {"DejaVu Sans", FC_WEIGHT_BOLD}}}},
    {"icons", {{{"Material Icons", FC_WEIGHT_REGULAR}}}},
    {"symbols", {{{"DejaVu Sans", FC_WEIGHT_REGULAR}, {"Noto Sans Symbols", FC_WEIGHT_REGULAR}}}},
    {"cjk",
     {{{"Noto Sans CJK SC", FC_WEIGHT_REGULAR},
       {"Noto Sans CJK JP", FC_WEIGHT_REGULAR},
       {"Noto Sans CJK KR", FC_WEIGHT_REGULAR},
       {"Droid Sans Fallback", FC_WEIGHT_REGULAR},
       {"WenQuanYi Micro Hei", FC_WEIGHT_REGULAR}}}},
};

// The file of an installed family at a weight; fontconfig's nearest match only counts when
// it is that family.
std::optional<FontData> fontconfig_font(const Candidate& c) {
  if (!c.family) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(c.family));
  FcPatternAddInteger(pattern, FC_WEIGHT, c.weight);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontData> out;
  FcChar8* family = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  int weight = 0;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(c.family)) == 0 &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch ||
       (weight >= FC_WEIGHT_BOLD) == (c.weight >= FC_WEIGHT_BOLD))) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    if (auto data = read_font_file(reinterpret_cast<const char*>(file));
        data && !data->bytes.empty()) {
      data->face_index = index;
      out = std::move(data);
    }
  }
  FcPatternDestroy(match);
  return out;
}

std::optional<FontData> linux_font(std::string_view name) {
  if (!FcInit()) return std::nullopt;
  for (const auto& c : linux_fonts) {
    if (c.name != name) continue;
    for (const auto& candidate : c.fonts) {
      auto data = fontconfig_font(candidate);
      if (!data) continue;
      if (name == "icons") {
        data->remap.assign(std::begin(material_icons), std::end(material_icons));
        data->y_offset = 0.05f;  // centred on a label's capitals, as the Windows icon font is
      }
      return data;
    }
  }
  return std::nullopt;
}

#endif

}  // namespace

FontLoader system_font_loader() {
#ifdef _WIN32
  return windows_font;
#else
  return linux_font;
#endif
}

}  // namespace tarnwick::gui
