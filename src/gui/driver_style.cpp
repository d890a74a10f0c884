// The adapter's style translated into the toolkit's style.
#include <imgui.h>

#include "gui/driver.h"
#include "gui/palette.h"

namespace tarnwick::gui {

namespace {

// Scales channels from 0–255 to ImGui's 0–1, so 51 becomes 0.2. The float divisor keeps the
// division from truncating.
ImVec4 to_vec4(Color c) {
  return ImVec4(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
}

}  // namespace

// Rebuilds ImGui's whole style from style_, so a value set directly on ImGui's style lasts only
// until the next call.
void Driver::apply_style() {
  ImGui::SetCurrentContext(imgui_);
  ImGuiStyle& s = ImGui::GetStyle();
  // Starts from the defaults so that nothing from an earlier style lingers; the light palette then
  // supplies the colours not set below.
  s = ImGuiStyle();
  ImGui::StyleColorsLight(&s);
  const Visuals& v = style_.visuals;
  const Spacing& sp = style_.spacing;
  s.WindowRounding = v.window_rounding;
  s.WindowBorderSize = 0;
  s.ChildRounding = 0;
  s.ChildBorderSize = 0;
  s.PopupRounding = v.menu_rounding;
  s.PopupBorderSize = v.window_stroke.width;
  // ImGui pads opposite sides alike, so the left margin also serves the right side and the top one
  // the bottom.
  s.WindowPadding = ImVec2(sp.menu_margin.left, sp.menu_margin.top);
  s.FramePadding = ImVec2(sp.button_padding.x, sp.button_padding.y);
  s.FrameRounding = v.widgets.inactive.rounding;
  s.FrameBorderSize = 0;
  s.ItemSpacing = ImVec2(sp.item_spacing.x, sp.item_spacing.y);
  s.ItemInnerSpacing = ImVec2(sp.icon_spacing, sp.item_spacing.y);
  s.ScrollbarRounding = 4;
  s.ScrollbarSize = 12;
  s.GrabRounding = v.widgets.inactive.rounding;
  // ImGui's larger default minimum would stretch small windows; 1 is the least it accepts.
  s.WindowMinSize = ImVec2(1, 1);
  s.DisplaySafeAreaPadding = ImVec2(0, 0);
  s.Colors[ImGuiCol_Text] = to_vec4(v.widgets.noninteractive.fg_stroke.color);
  s.Colors[ImGuiCol_TextDisabled] = to_vec4(palette::light_grey);
  s.Colors[ImGuiCol_WindowBg] = to_vec4(v.panel_fill);
  s.Colors[ImGuiCol_ChildBg] = to_vec4(Color::transparent());
  s.Colors[ImGuiCol_PopupBg] = to_vec4(v.window_fill);
  s.Colors[ImGuiCol_Border] = to_vec4(v.window_stroke.color);
  s.Colors[ImGuiCol_BorderShadow] = to_vec4(Color::transparent());
  // The same fill for all three states, so frames don't change colour under the pointer or while
  // held.
  s.Colors[ImGuiCol_FrameBg] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_FrameBgHovered] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_FrameBgActive] = to_vec4(v.extreme_bg_color);
  s.Colors[ImGuiCol_TextSelectedBg] = to_vec4(v.selection.bg_fill);
  s.Colors[ImGuiCol_ModalWindowDimBg] = to_vec4(v.modal_backdrop);
  s.Colors[ImGuiCol_NavHighlight] = to_vec4(v.selection.stroke.color);
  s.Colors[ImGuiCol_ScrollbarBg] = to_vec4(Color::transparent());
  s.Colors[ImGuiCol_Separator] = to_vec4(v.widgets.noninteractive.bg_stroke.color);
  // Asks for the sizes ahead of use; otherwise font() would first return a rescaled neighbour. A
  // family and size already wanted doesn't mark the atlas for rebuilding.
  for (const auto& [style, font] : style_.text_styles) atlas_.want_size(font);
}

// Only marks the atlas for rebuilding; the fonts already baked stay in use until then. Sizes
// wanted earlier are kept.
void Driver::set_fonts(const FontDefinitions& fonts) {
  atlas_.set_definitions(fonts);
  for (const auto& [style, font] : style_.text_styles) atlas_.want_size(font);
}

void Driver::set_style(const Style& style) {
  // Stored first, because apply_style reads style_.
  style_ = style;
  apply_style();
}

void Context::change_style(const std::function<void(Style&)>& change) const {
  call_services([&](ContextServices& s) {
    // The change works on a copy and takes effect through set_style, so ImGui's style and the
    // wanted font sizes follow it.
    Style copy = s.style();
    change(copy);
    s.set_style(copy);
  });
}

}  // namespace tarnwick::gui
