#pragma once
#include <cstdint>
#include <vector>

#include "gui/geometry.h"
#include "gui/id.h"

namespace tarnwick::gui {

// Logical keys. The digit keys of the main row and of the number pad are the same key.
enum class Key : std::uint8_t {
  None,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Escape,
  Enter,
  Tab,
  Backspace,
  Delete,
  Insert,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Home,
  End,
  PageUp,
  PageDown,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;

  static constexpr Modifiers none() { return {}; }
  static constexpr Modifiers ctrl_held() { return {true, false, false}; }
  // Whether keys pressed with `pressed` held match a combination written with these
  // modifiers: Ctrl must agree exactly; Shift and Alt must be held when named here and are
  // ignored otherwise (Ctrl+1 also matches Ctrl+Shift+1; Space does not match Ctrl+Space).
  constexpr bool matches(Modifiers pressed) const {
    if (ctrl != pressed.ctrl) return false;
    if (shift && !pressed.shift) return false;
    if (alt && !pressed.alt) return false;
    return true;
  }
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

// One key press of this frame; auto-repeated presses are presses too.
struct KeyPress {
  Key key = Key::None;
  Modifiers modifiers;
  bool repeat = false;
  int native = -1;  // the platform key code, so that a removed press is hidden everywhere
};

enum class PointerButton : std::uint8_t { Primary, Secondary, Middle };

enum class CursorIcon : std::uint8_t {
  Default,
  PointingHand,
  Text,
  ResizeHorizontal,
  ResizeVertical
};

// The keyboard input of one frame, as the UI hook sees it.
class Input {
 public:
  // Removes every press of `key` matching `modifiers` (see Modifiers::matches) from this
  // frame's input and returns how many there were. No widget drawn afterwards sees them.
  int consume_key(Modifiers modifiers, Key key);
  // Whether this frame holds a press of `key`, with any modifiers; nothing is removed.
  bool key_pressed(Key key) const;
  const std::vector<KeyPress>& key_presses() const { return presses_; }
  Modifiers modifiers() const { return modifiers_; }

  // Whether a widget holds the keyboard focus (a text field being edited, or a focus
  // request of this frame).
  bool any_widget_has_focus() const;
  // Gives the widget with this identity the keyboard focus; it shows from this frame on when
  // the widget is drawn later in the frame, else from the next.
  void request_focus(Id id);
  Id focused() const;

 private:
  friend class Driver;
  class Driver* driver_ = nullptr;
  std::vector<KeyPress> presses_;
  Modifiers modifiers_;
};

}  // namespace tarnwick::gui
