/*
 * Translates between logical keys and GLFW codes in both directions. Digits, letters and F1 to F12
 * are computed as offsets, which relies on both enumerations listing them consecutively in the
 * same order; other keys are looked up in one shared table. Number-pad codes fold into the
 * main-row keys, so going to a logical key and back can change the code.
 */
#include "gui/keys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace tarnwick::gui {
namespace {

struct Pair {
  Key key;
  int native;
};

// Searched by key and by code, with the first match winning, so one entry serves both directions
// and neither column may hold duplicates.
constexpr Pair named[] = {
    {Key::Space, GLFW_KEY_SPACE},
    {Key::Escape, GLFW_KEY_ESCAPE},
    {Key::Enter, GLFW_KEY_ENTER},
    {Key::Tab, GLFW_KEY_TAB},
    {Key::Backspace, GLFW_KEY_BACKSPACE},
    {Key::Delete, GLFW_KEY_DELETE},
    {Key::Insert, GLFW_KEY_INSERT},
    {Key::ArrowLeft, GLFW_KEY_LEFT},
    {Key::ArrowRight, GLFW_KEY_RIGHT},
    {Key::ArrowUp, GLFW_KEY_UP},
    {Key::ArrowDown, GLFW_KEY_DOWN},
    {Key::Home, GLFW_KEY_HOME},
    {Key::End, GLFW_KEY_END},
    {Key::PageUp, GLFW_KEY_PAGE_UP},
    {Key::PageDown, GLFW_KEY_PAGE_DOWN},
};

int offset(Key key, Key first) {
  return static_cast<int>(key) - static_cast<int>(first);
}
bool in(Key key, Key first, Key last) {
  return key >= first && key <= last;
}

}  // namespace

// Key::C lies 2 after Key::A and gives GLFW_KEY_A + 2, which is GLFW_KEY_C. Key::None is in no
// range and not in the table, so it ends at -1.
int native_key(Key key) {
  if (in(key, Key::Num0, Key::Num9)) return GLFW_KEY_0 + offset(key, Key::Num0);
  if (in(key, Key::A, Key::Z)) return GLFW_KEY_A + offset(key, Key::A);
  if (in(key, Key::F1, Key::F12)) return GLFW_KEY_F1 + offset(key, Key::F1);
  for (const auto& p : named)
    if (p.key == key) return p.native;
  return -1;
}

int native_keypad_key(Key key) {
  if (in(key, Key::Num0, Key::Num9)) return GLFW_KEY_KP_0 + offset(key, Key::Num0);
  if (key == Key::Enter) return GLFW_KEY_KP_ENTER;
  return -1;
}

// GLFW_KEY_KP_3 becomes Key::Num3, which native_key turns into GLFW_KEY_3. Codes without a logical
// key, modifiers and -1 included, give Key::None.
Key logical_key(int native) {
  auto add = [](Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); };
  if (native >= GLFW_KEY_0 && native <= GLFW_KEY_9) return add(Key::Num0, native - GLFW_KEY_0);
  if (native >= GLFW_KEY_KP_0 && native <= GLFW_KEY_KP_9)
    return add(Key::Num0, native - GLFW_KEY_KP_0);
  if (native >= GLFW_KEY_A && native <= GLFW_KEY_Z) return add(Key::A, native - GLFW_KEY_A);
  if (native >= GLFW_KEY_F1 && native <= GLFW_KEY_F12) return add(Key::F1, native - GLFW_KEY_F1);
  if (native == GLFW_KEY_KP_ENTER) return Key::Enter;
  for (const auto& p : named)
    if (p.native == native) return p.key;
  return Key::None;
}

bool is_modifier_key(int native) {
  switch (native) {
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    // The Super keys count as modifier keys here although Modifiers has no field for them.
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
      return true;
    default:
      return false;
  }
}

// `down` is indexed by GLFW code, so it must reach at least to GLFW_KEY_RIGHT_ALT. The values are
// in the field order of Modifiers: ctrl, shift, alt.
Modifiers modifiers_held(const bool* down) {
  return {down[GLFW_KEY_LEFT_CONTROL] || down[GLFW_KEY_RIGHT_CONTROL],
          down[GLFW_KEY_LEFT_SHIFT] || down[GLFW_KEY_RIGHT_SHIFT],
          down[GLFW_KEY_LEFT_ALT] || down[GLFW_KEY_RIGHT_ALT]};
}

int native_ctrl() {
  return GLFW_KEY_LEFT_CONTROL;
}
int native_shift() {
  return GLFW_KEY_LEFT_SHIFT;
}
int native_alt() {
  return GLFW_KEY_LEFT_ALT;
}

}  // namespace tarnwick::gui
