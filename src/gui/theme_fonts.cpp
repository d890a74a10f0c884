/*
 * Builds the font set and supplies the file helpers behind it. install_fonts passes the system
 * loader to program_fonts, which asks it for one short name after another. The data goes into
 * font_data and the name into family lists, whose order matters: program fonts come before the
 * toolkit's defaults, symbol and CJK fonts after them. A font that fails to load is skipped, so
 * the set can still be built from the defaults.
 */
#include <fstream>

#include "base/file_io.h"
#include "gui/theme.h"

namespace tarnwick::gui {

FontDefinitions program_fonts(const FontLoader& load) {
  FontDefinitions defs = FontDefinitions::toolkit_default();
  auto& proportional = defs.families[FontFamily::proportional()];
  auto& monospace = defs.families[FontFamily::monospace()];
  auto add = [&](std::string_view name) {
    auto data = load(name);
    // Returning before font_data is touched keeps a rule: a name enters a family only when its
    // data is stored.
    if (!data) return false;
    defs.font_data[std::string(name)] = std::move(*data);
    return true;
  };
  if (add("ui")) proportional.insert(proportional.begin(), "ui");
  // Copied once "ui" is in front: defaults A, B give ui, A, B.
  const std::vector<std::string> text_fonts = proportional;
  if (add("mono")) monospace.insert(monospace.begin(), "mono");
  for (const char* named : {"strong", "icons"}) {
    std::vector<std::string> family;
    // Without its own font the family still exists, holding just the text fonts, so the "strong"
    // and "icons" sizes in interface_fonts always name a defined family.
    if (add(named)) family.push_back(named);
    family.insert(family.end(), text_fonts.begin(), text_fonts.end());
    defs.families[FontFamily::named(named)] = std::move(family);
  }
  for (const char* last : {"symbols", "cjk"}) {
    if (!add(last)) continue;
    proportional.push_back(last);
    monospace.push_back(last);
  }
  const auto sizes = interface_fonts();
  defs.preload.assign(sizes.begin(), sizes.end());
  return defs;
}

void install_fonts(const Context& ctx) {
  ctx.set_fonts(program_fonts(system_font_loader()));
}

std::optional<FontData> read_font_file(const std::filesystem::path& file) {
  const auto bytes = read_whole_file(file);
  if (!bytes) return std::nullopt;
  FontData data;
  data.bytes.assign(bytes->begin(), bytes->end());
  return data;
}

std::optional<FontData> load_first_font(const std::filesystem::path& folder,
                                        std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (auto data = read_font_file(folder / std::filesystem::path(std::string(name)))) return data;
  }
  return std::nullopt;
}

std::filesystem::path fonts_folder(const std::optional<std::string>& windir) {
  const std::filesystem::path base =
      windir ? std::filesystem::path(*windir) : std::filesystem::path("C:\\Windows");
  return base / "Fonts";
}

std::span<const FontId> interface_fonts() {
  // Static, because the returned span only points at the array.
  static const FontId fonts[] = {
      FontId::proportional(11.5f), FontId::proportional(12),    FontId::proportional(12.5f),
      FontId::proportional(13),    FontId::proportional(13.5f), FontId::proportional(14),
      FontId::proportional(16),    FontId::monospace(12.5f),    FontId::monospace(13),
      FontId::monospace(17),       FontId::named(11, "strong"), FontId::named(12.5f, "strong"),
      FontId::named(13, "strong"), FontId::named(14, "strong"), FontId::named(15, "strong"),
      FontId::named(17, "strong"), FontId::named(18, "strong"), FontId::named(19, "strong"),
      FontId::named(20, "strong"), FontId::named(10, "icons"),  FontId::named(11, "icons"),
      FontId::named(15, "icons"),  FontId::named(26, "icons"),
  };
  return fonts;
}

}  // namespace tarnwick::gui
