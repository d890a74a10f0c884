#pragma once
// Internal: the fonts baked into the toolkit's atlas, one baked font per family and size.
#include <map>
#include <set>
#include <vector>

#include "gui/fonts.h"

struct ImFont;
struct ImFontAtlas;

namespace tarnwick::gui {

// A baked font and the factor that takes its glyph metrics to points.
struct BakedFont {
  ImFont* font = nullptr;
  float scale = 1;  // glyph metrics (pixels at the baked size) times scale = points
  float size = 0;   // points
};

class FontAtlas {
 public:
  FontAtlas();
  // Replaces the font set; the sizes already wanted stay wanted.
  void set_definitions(FontDefinitions defs);
  // Sizes baked up front (the text styles and the sizes the interface uses).
  void want_size(const FontId& font);
  // The font for drawing; a size not baked yet is drawn from the nearest baked one until the
  // next rebuild.
  BakedFont font(const FontId& font);
  // A character that the baked fonts lack; it is tried in the next rebuild.
  void want_glyph(char32_t ch);
  bool needs_rebuild(float pixels_per_point) const;
  // Bakes every wanted family and size at the display scale into `atlas`.
  void rebuild(ImFontAtlas& atlas, float pixels_per_point);
  bool has_glyph(const BakedFont& f, char32_t ch) const;

 private:
  struct Key {
    std::string family;
    float size;
    friend auto operator<=>(const Key&, const Key&) = default;
  };
  FontDefinitions defs_;
  std::set<Key> wanted_sizes_;
  std::set<char32_t> wanted_glyphs_;   // asked for at some time (tried once)
  std::set<char32_t> pending_glyphs_;  // not yet tried
  std::map<Key, BakedFont> baked_;
  std::vector<unsigned short> ranges_;
  float baked_ppp_ = 0;
  bool dirty_ = true;
};

}  // namespace tarnwick::gui
