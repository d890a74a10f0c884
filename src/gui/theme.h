#pragma once
// The program's fonts and its light look, installed into the drawing context at start.
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gui/context.h"
#include "gui/fonts.h"
#include "gui/style.h"

namespace tarnwick::gui {

// Finds the font registered under a short name ("ui", "mono", "strong", "icons", "symbols",
// "cjk"): the first readable candidate, or none.
using FontLoader = std::function<std::optional<FontData>(std::string_view font_name)>;

// The font set: the toolkit's default set, then each font of the table put into its families.
FontDefinitions program_fonts(const FontLoader& load);
// Builds the font set from the system's fonts and installs it into the context.
void install_fonts(const Context& ctx);

// The light style with the program's text styles, spacing, widget looks and colours.
Style program_style(Style base);
// Installs that style; the adapter has only the light look, whatever the system's theme.
void install_style(const Context& ctx);

// The whole font file; none when it cannot be opened or a read fails.
std::optional<FontData> read_font_file(const std::filesystem::path& file);
// The candidates' whole file from `folder`: the first that can be read, else none.
std::optional<FontData> load_first_font(const std::filesystem::path& folder,
                                        std::span<const std::string_view> names);
// Windows' fonts folder: WINDIR (when it exists and is valid text, else "C:\Windows") joined
// with "Fonts".
std::filesystem::path fonts_folder(const std::optional<std::string>& windir);
// The system's fonts: on Windows the files of the fonts folder, elsewhere fontconfig's
// matches (the free icon font with its glyphs mapped onto the interface's code points).
FontLoader system_font_loader();

// The sizes the interface draws in, baked up front.
std::span<const FontId> interface_fonts();

}  // namespace tarnwick::gui
