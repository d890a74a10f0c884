// Input events applied to the toolkit's input state, frame by frame.
#include <imgui.h>

#include <cfloat>

#include "gui/driver.h"
#include "gui/keys.h"

namespace tarnwick::gui {

void Driver::swallow_key(int native) {
  if (native < 0 || native >= native_key_count) return;
  swallowed_.insert(native);
  ImGuiIO& io = this->io();
  io.KeysDown[native] = false;
  io.KeysDownDuration[native] = -1.0f;
  io.KeysDownDurationPrev[native] = -1.0f;
}

// Events go to the toolkit in order; a second change of the same button or key, and a button
// change after a pointer move (or a move after a button change), wait for the next frame, so
// that no press or release is lost and each happens where the pointer was.
void Driver::apply_events() {
  ImGuiIO& io = this->io();
  bool button_changed[5] = {};
  bool any_button_changed = false;
  bool moved = false;
  std::set<int> keys_changed;
  input_.presses_.clear();
  while (!events_.empty()) {
    const RawEvent& e = events_.front();
    bool stop = false;
    switch (e.type) {
      case RawEvent::Type::PointerMove:
        if (any_button_changed) {
          stop = true;
          break;
        }
        io.MousePos = ImVec2(e.pos.x, e.pos.y);
        moved = true;
        break;
      case RawEvent::Type::PointerGone:
        if (any_button_changed) {
          stop = true;
          break;
        }
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        break;
      case RawEvent::Type::Button: {
        const int b = static_cast<int>(e.button);
        if (button_changed[b] || moved) {
          stop = true;
          break;
        }
        io.MouseDown[b] = e.down;
        if (e.down) keyboard_focus_ = Id();  // the pointer takes over from the keyboard
        button_changed[b] = any_button_changed = true;
        break;
      }
      case RawEvent::Type::Scroll:
        io.MouseWheel -= e.scroll.y;
        io.MouseWheelH -= e.scroll.x;
        break;
      case RawEvent::Type::Key: {
        if (e.native < 0 || e.native >= native_key_count) break;
        if (!e.repeat && keys_changed.count(e.native)) {
          stop = true;
          break;
        }
        if (e.down) {
          if (e.key != Key::None)
            input_.presses_.push_back({e.key, e.modifiers, e.repeat, e.native});
          if (!e.repeat) {
            keys_changed.insert(e.native);
            if (!swallowed_.count(e.native)) io.KeysDown[e.native] = true;
          }
        } else {
          keys_changed.insert(e.native);
          io.KeysDown[e.native] = false;
          swallowed_.erase(e.native);
        }
        const Modifiers held = modifiers_held(io.KeysDown);
        io.KeyCtrl = held.ctrl;
        io.KeyShift = held.shift;
        io.KeyAlt = held.alt;
        break;
      }
      case RawEvent::Type::Text:
        if (e.ch >= 0x20 && e.ch != 0x7f) io.AddInputCharacter(static_cast<unsigned>(e.ch));
        break;
    }
    if (stop) break;
    events_.pop_front();
  }
  input_.modifiers_ = {io.KeyCtrl, io.KeyShift, io.KeyAlt};
}

}  // namespace tarnwick::gui
