#pragma once
// Internal: logical keys and the platform's key codes (GLFW's numbering, on every platform).
#include "gui/input.h"

namespace tarnwick::gui {

// The main-row code of a key (the main-row digit for digits); -1 for none.
int native_key(Key key);
// The number-pad code of a digit key (or Enter); -1 when the key has none.
int native_keypad_key(Key key);
// The logical key of a code; number-pad digits and Enter are the main-row keys.
Key logical_key(int native);
bool is_modifier_key(int native);
// Native codes of the modifier keys the harness holds.
int native_ctrl();
int native_shift();
int native_alt();
// Which modifiers the key state array holds down (left or right keys).
Modifiers modifiers_held(const bool* down);
// Size of the toolkit's key state array.
inline constexpr int native_key_count = 512;

}  // namespace tarnwick::gui
