// The toolkit's store: the panel sizes and the window geometry beside ImGui's own state.
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <cstring>

#include "gui/driver.h"

namespace tarnwick::gui {

namespace {

constexpr const char* store_type = "Tarnwick";

}  // namespace

// Registers one handler for every section of this store type. ImGui skips sections whose type has
// no handler, so this has to run before load_store. The callbacks are plain function pointers and
// capture nothing; they reach the driver through UserData.
void Driver::install_store_handler() {
  ImGuiSettingsHandler handler;
  handler.TypeName = store_type;
  handler.TypeHash = ImHashStr(store_type);
  handler.UserData = this;
  handler.ReadOpenFn = [](ImGuiContext*, ImGuiSettingsHandler* h, const char* name) -> void* {
    auto* d = static_cast<Driver*>(h->UserData);
    if (std::strcmp(name, "Window") == 0) return &d->stored_geometry;
    unsigned id = 0;
    // Creates the panel's entry if it is new. References into an unordered_map survive rehashing,
    // so the pointer stays good for the lines that follow.
    if (std::sscanf(name, "Panel %x", &id) == 1) return &d->panels_[id];
    return nullptr;
  };
  handler.ReadLineFn = [](ImGuiContext*, ImGuiSettingsHandler* h, void* entry, const char* line) {
    auto* d = static_cast<Driver*>(h->UserData);
    if (entry == &d->stored_geometry) {
      // Lines arrive one at a time, so each starts from what the earlier ones stored and changes
      // only its own fields.
      StoredGeometry g = d->stored_geometry.value_or(StoredGeometry{});
      int a = 0, b = 0;
      if (std::sscanf(line, "Pos=%d,%d", &a, &b) == 2) {
        g.x = a;
        g.y = b;
      } else if (std::sscanf(line, "Size=%d,%d", &a, &b) == 2) {
        g.width = a;
        g.height = b;
      } else if (std::sscanf(line, "Maximized=%d", &a) == 1) {
        g.maximized = a != 0;
      }
      d->stored_geometry = g;
      return;
    }
    float size = 0;
    // A size of 0 means none is remembered, so zero and negative values are dropped.
    if (std::sscanf(line, "Size=%f", &size) == 1 && size > 0)
      static_cast<PanelMemory*>(entry)->size = size;
  };
  handler.WriteAllFn = [](ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
    auto* d = static_cast<Driver*>(h->UserData);
    // Until a current geometry is set, the one read from the store is written back, so saving
    // early doesn't lose it.
    if (const auto& g = d->current_geometry ? d->current_geometry : d->stored_geometry) {
      out->appendf("[%s][Window]\nPos=%d,%d\nSize=%d,%d\nMaximized=%d\n\n", store_type, g->x, g->y,
                   g->width, g->height, g->maximized ? 1 : 0);
    }
    // Ordered by id, so the text doesn't depend on hash order. Id 0x1f with size 240 gives "Panel
    // 0000001f" and "Size=240.0".
    std::map<std::uint32_t, float> sorted;
    for (const auto& [id, p] : d->panels_)
      if (p.size > 0) sorted[id] = p.size;
    for (const auto& [id, size] : sorted)
      out->appendf("[%s][Panel %08x]\nSize=%.1f\n\n", store_type, id, size);
  };
  imgui_->SettingsHandlers.push_back(handler);
}

std::string Driver::save_store() {
  ImGui::SetCurrentContext(imgui_);
  size_t size = 0;
  const char* text = ImGui::SaveIniSettingsToMemory(&size);
  // The state has just been handed out, so the pending request to save it is cleared.
  imgui_->IO.WantSaveIniSettings = false;
  return std::string(text, size);
}

// Merges into what is there: panels the text doesn't name keep their sizes.
void Driver::load_store(const std::string& text) {
  ImGui::SetCurrentContext(imgui_);
  ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
}

}  // namespace tarnwick::gui
