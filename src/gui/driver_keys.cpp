// The toolkit's key map: which native code each of its navigation and editing keys has.
#include <imgui.h>

#include "gui/driver.h"
#include "gui/keys.h"

namespace tarnwick::gui {

void Driver::install_key_map() {
  ImGuiIO& io = this->io();
  // Tab is ours: it moves the keyboard focus (see driver_focus.cpp).
  io.KeyMap[ImGuiKey_LeftArrow] = native_key(Key::ArrowLeft);
  io.KeyMap[ImGuiKey_RightArrow] = native_key(Key::ArrowRight);
  io.KeyMap[ImGuiKey_UpArrow] = native_key(Key::ArrowUp);
  io.KeyMap[ImGuiKey_DownArrow] = native_key(Key::ArrowDown);
  io.KeyMap[ImGuiKey_PageUp] = native_key(Key::PageUp);
  io.KeyMap[ImGuiKey_PageDown] = native_key(Key::PageDown);
  io.KeyMap[ImGuiKey_Home] = native_key(Key::Home);
  io.KeyMap[ImGuiKey_End] = native_key(Key::End);
  io.KeyMap[ImGuiKey_Insert] = native_key(Key::Insert);
  io.KeyMap[ImGuiKey_Delete] = native_key(Key::Delete);
  io.KeyMap[ImGuiKey_Backspace] = native_key(Key::Backspace);
  io.KeyMap[ImGuiKey_Space] = native_key(Key::Space);
  io.KeyMap[ImGuiKey_Enter] = native_key(Key::Enter);
  io.KeyMap[ImGuiKey_Escape] = native_key(Key::Escape);
  io.KeyMap[ImGuiKey_KeyPadEnter] = native_keypad_key(Key::Enter);
  io.KeyMap[ImGuiKey_A] = native_key(Key::A);
  io.KeyMap[ImGuiKey_C] = native_key(Key::C);
  io.KeyMap[ImGuiKey_V] = native_key(Key::V);
  io.KeyMap[ImGuiKey_X] = native_key(Key::X);
  io.KeyMap[ImGuiKey_Y] = native_key(Key::Y);
  io.KeyMap[ImGuiKey_Z] = native_key(Key::Z);
}

}  // namespace tarnwick::gui
