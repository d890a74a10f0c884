#pragma once
#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::gui {

// A font family: an ordered list of fonts; a character is drawn with the first font of the
// list that has it. Besides the proportional and the monospace family there are named ones.
class FontFamily {
 public:
  static FontFamily proportional() { return FontFamily(""); }
  static FontFamily monospace() { return FontFamily("\x01mono"); }
  static FontFamily named(std::string_view name) { return FontFamily(name); }
  const std::string& key() const { return key_; }
  friend auto operator<=>(const FontFamily&, const FontFamily&) = default;

 private:
  explicit FontFamily(std::string_view key) : key_(key) {}
  std::string key_;
};

// A family at a size in points.
struct FontId {
  float size = 14;
  FontFamily family = FontFamily::proportional();

  static FontId proportional(float size) { return {size, FontFamily::proportional()}; }
  static FontId monospace(float size) { return {size, FontFamily::monospace()}; }
  static FontId named(float size, std::string_view family) {
    return {size, FontFamily::named(family)};
  }
  friend auto operator<=>(const FontId&, const FontId&) = default;
};

// The text styles of the style record.
enum class TextStyle { Small, Body, Button, Heading, Monospace };

// Draw the glyph that `glyph_of` has in the font file under the code point `shown_as`
// (a free icon font standing in for another font's private-use code points).
// `scale` draws it larger (centred in the same advance), for a glyph whose mark is small
// beside the one it stands in for.
struct GlyphRemap {
  char32_t shown_as = 0;
  char32_t glyph_of = 0;
  float scale = 1;
};

// One font: the whole file, the face used, and glyphs to show under other code points.
struct FontData {
  std::vector<std::uint8_t> bytes;
  int face_index = 0;
  std::vector<GlyphRemap> remap;
  // Moves the glyphs down by this fraction of the size (a font drawn on another's baseline).
  float y_offset = 0;
  // The toolkit's own built-in font (no file); `bytes` is then empty.
  bool builtin = false;
};

// Named fonts and the families built from them. Unknown names in a family are skipped.
struct FontDefinitions {
  std::map<std::string, FontData> font_data;
  std::map<FontFamily, std::vector<std::string>> families;
  // Families and sizes to bake before the first frame; others are baked when first drawn.
  std::vector<FontId> preload;

  // The toolkit's default set: its built-in font "default" in the proportional and the
  // monospace family.
  static FontDefinitions toolkit_default();
};

}  // namespace tarnwick::gui
