#include "gui/font_atlas.h"

#include <imgui.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace tarnwick::gui {
namespace {

// Latin scripts and the punctuation and signs the interface writes. Anything else is baked
// once a text asks for it.
constexpr std::pair<char32_t, char32_t> base_ranges[] = {
    {0x0020, 0x00FF}, {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC},
    {0x2190, 0x2193}, {0x2212, 0x2212}, {0x2713, 0x2714},
};

// What a character that no font has is drawn as. Each baked font's lookup table reaches up to
// its highest code point, so this one is baked only once a text needs a character beyond the
// base ranges: from the start it would cost every font a table as long as the basic plane.
constexpr char32_t replacement_char = 0xFFFD;

bool usable_font(const FontData& data) {
  if (data.builtin) return true;
  if (data.bytes.empty()) return false;
  const int offset = stbtt_GetFontOffsetForIndex(data.bytes.data(), data.face_index);
  if (offset < 0) return false;
  stbtt_fontinfo info;
  return stbtt_InitFont(&info, data.bytes.data(), offset) != 0;
}

// Code point ranges as the atlas wants them: pairs, ending in 0.
std::vector<ImWchar> to_ranges(const std::set<char32_t>& points) {
  std::vector<ImWchar> out;
  for (auto it = points.begin(); it != points.end();) {
    const char32_t first = *it;
    char32_t last = first;
    for (++it; it != points.end() && *it == last + 1; ++it) last = *it;
    out.push_back(static_cast<ImWchar>(first));
    out.push_back(static_cast<ImWchar>(last));
  }
  out.push_back(0);
  return out;
}

// Adds a font whose file stays ours. The atlas copies the file of every font it does not own,
// once per family and size, which would hold each file a few dozen times while the atlas is
// built; the copy goes at once and the atlas reads our bytes instead.
void add_font_file(ImFontAtlas& atlas, const ImFontConfig& cfg) {
  atlas.AddFont(&cfg);
  ImFontConfig& stored = atlas.ConfigData.back();
  if (stored.FontDataOwnedByAtlas && stored.FontData != cfg.FontData) {
    IM_FREE(stored.FontData);
    stored.FontData = cfg.FontData;
    stored.FontDataOwnedByAtlas = false;
  }
}

}  // namespace

FontDefinitions FontDefinitions::toolkit_default() {
  FontDefinitions d;
  FontData builtin;
  builtin.builtin = true;
  d.font_data["default"] = builtin;
  d.families[FontFamily::proportional()] = {"default"};
  d.families[FontFamily::monospace()] = {"default"};
  return d;
}

FontAtlas::FontAtlas() : defs_(FontDefinitions::toolkit_default()) {}

void FontAtlas::set_definitions(FontDefinitions defs) {
  defs_ = std::move(defs);
  for (const auto& f : defs_.preload) want_size(f);
  dirty_ = true;
}

void FontAtlas::want_size(const FontId& font) {
  if (wanted_sizes_.insert({font.family.key(), font.size}).second) dirty_ = true;
}

void FontAtlas::want_glyph(char32_t ch) {
  if (ch < 0x20) return;
  // Beyond the basic plane a character is drawn as the replacement character.
  for (char32_t c : {ch > 0xFFFF ? replacement_char : ch, replacement_char}) {
    if (wanted_glyphs_.insert(c).second) {
      pending_glyphs_.insert(c);
      dirty_ = true;
    }
  }
}

bool FontAtlas::needs_rebuild(float pixels_per_point) const {
  return dirty_ || pixels_per_point != baked_ppp_;
}

bool FontAtlas::has_glyph(const BakedFont& f, char32_t ch) const {
  if (!f.font || ch > 0xFFFF) return false;
  return f.font->FindGlyphNoFallback(static_cast<ImWchar>(ch)) != nullptr;
}

BakedFont FontAtlas::font(const FontId& id) {
  const Key key{id.family.key(), id.size};
  if (auto it = baked_.find(key); it != baked_.end()) return it->second;
  want_size(id);
  // Until the next rebuild: the nearest size of the family, else of the proportional one.
  const BakedFont* best = nullptr;
  for (int pass = 0; pass < 2 && !best; ++pass) {
    const std::string family = pass == 0 ? id.family.key() : FontFamily::proportional().key();
    for (const auto& [k, f] : baked_) {
      if (k.family != family) continue;
      if (!best || std::abs(k.size - id.size) < std::abs(best->size - id.size)) best = &f;
    }
  }
  if (!best) return {};
  BakedFont f = *best;
  const float factor = id.size / f.size;
  f.scale *= factor;
  f.size = id.size;
  return f;
}

void FontAtlas::rebuild(ImFontAtlas& atlas, float pixels_per_point) {
  atlas.Clear();
  baked_.clear();
  baked_ppp_ = pixels_per_point;
  dirty_ = false;
  pending_glyphs_.clear();

  std::set<char32_t> points;
  for (auto [a, b] : base_ranges)
    for (char32_t c = a; c <= b; ++c) points.insert(c);
  points.insert(wanted_glyphs_.begin(), wanted_glyphs_.end());

  // Range lists must live until the atlas is built: one per font (its remapped glyphs).
  std::vector<std::vector<ImWchar>> range_store;
  range_store.reserve(2 * defs_.font_data.size() + 1);
  std::map<std::string, const ImWchar*> ranges_of;
  std::map<std::string, std::map<float, const ImWchar*>> scaled_ranges_of;  // by scale
  std::map<std::string, bool> usable;
  for (const auto& [name, data] : defs_.font_data) {
    usable[name] = usable_font(data);
    std::set<char32_t> own = points;
    std::map<float, std::set<char32_t>> scaled;
    for (const auto& r : data.remap) {
      if (r.glyph_of > 0xFFFF) continue;
      if (r.scale == 1) {
        own.insert(r.glyph_of);
      } else {
        own.erase(r.glyph_of);
        scaled[r.scale].insert(r.glyph_of);
      }
    }
    range_store.push_back(to_ranges(own));
    ranges_of[name] = range_store.back().data();
    for (const auto& [scale, glyphs] : scaled) {
      range_store.push_back(to_ranges(glyphs));
      scaled_ranges_of[name][scale] = range_store.back().data();
    }
  }
  range_store.push_back(to_ranges(points));
  const ImWchar* default_ranges = range_store.back().data();

  struct Added {
    Key key;
    int font_index;
    std::vector<const FontData*> sources;
  };
  std::vector<Added> added;
  for (const auto& key : wanted_sizes_) {
    auto fam = defs_.families.find(FontFamily::named(key.family));
    if (key.family == FontFamily::monospace().key())
      fam = defs_.families.find(FontFamily::monospace());
    std::vector<std::string> names;
    if (fam != defs_.families.end()) names = fam->second;
    std::vector<const FontData*> sources;
    bool first = true;
    const float px = key.size * pixels_per_point;
    auto add_builtin = [&](const ImWchar* ranges) {
      ImFontConfig cfg;
      cfg.SizePixels = px;
      cfg.MergeMode = !first;
      cfg.GlyphRanges = ranges;
      cfg.OversampleH = 1;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      atlas.AddFontDefault(&cfg);
      first = false;
    };
    for (const auto& name : names) {
      auto it = defs_.font_data.find(name);
      if (it == defs_.font_data.end() || !usable[name]) continue;
      const FontData& data = it->second;
      if (data.builtin) {
        add_builtin(ranges_of[name]);
      } else {
        ImFontConfig cfg;
        cfg.FontData = const_cast<std::uint8_t*>(data.bytes.data());
        cfg.FontDataSize = static_cast<int>(data.bytes.size());
        cfg.FontDataOwnedByAtlas = false;
        cfg.FontNo = data.face_index;
        cfg.SizePixels = px;
        cfg.MergeMode = !first;
        cfg.GlyphRanges = ranges_of[name];
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        cfg.GlyphOffset.y = std::round(data.y_offset * px);
        add_font_file(atlas, cfg);
        first = false;
        // Enlarged glyphs: the same face at a larger size, merged, each kept in the advance of
        // the normal size and moved down so that its middle stays where it was.
        for (const auto& [scale, ranges] : scaled_ranges_of[name]) {
          ImFontConfig big = cfg;
          big.MergeMode = true;
          big.SizePixels = px * scale;
          big.GlyphRanges = ranges;
          big.GlyphMaxAdvanceX = px;
          big.GlyphOffset.y = std::round(data.y_offset * px + 0.5f * (scale - 1) * px);
          add_font_file(atlas, big);
        }
      }
      sources.push_back(&data);
    }
    if (first) add_builtin(default_ranges);  // a family always draws something
    added.push_back({key, atlas.Fonts.Size - 1, std::move(sources)});
  }
  if (added.empty()) {
    ImFontConfig cfg;
    atlas.AddFontDefault(&cfg);
  }
  if (!atlas.Build()) {
    // Unusable data got past the check: fall back to the built-in font alone.
    atlas.Clear();
    added.clear();
    for (const auto& key : wanted_sizes_) {
      ImFontConfig cfg;
      cfg.SizePixels = key.size * pixels_per_point;
      atlas.AddFontDefault(&cfg);
      added.push_back({key, atlas.Fonts.Size - 1, {}});
    }
    atlas.Build();
  }
  for (const auto& a : added) {
    ImFont* f = atlas.Fonts[a.font_index];
    f->Scale = 1.0f / pixels_per_point;
    for (const FontData* src : a.sources)
      for (const auto& r : src->remap) {
        if (r.shown_as > 0xFFFF || r.glyph_of > 0xFFFF) continue;
        if (f->FindGlyphNoFallback(static_cast<ImWchar>(r.shown_as))) continue;
        if (!f->FindGlyphNoFallback(static_cast<ImWchar>(r.glyph_of))) continue;
        f->AddRemapChar(static_cast<ImWchar>(r.shown_as), static_cast<ImWchar>(r.glyph_of));
      }
    baked_[a.key] = BakedFont{f, f->Scale, a.key.size};
  }
  atlas.ClearInputData();
}

}  // namespace tarnwick::gui
