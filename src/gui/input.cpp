/*
 * Answers key queries from this frame's list of presses and hands focus questions to the driver;
 * without a driver nothing has focus and requests are dropped.
 */
#include "gui/input.h"

#include "gui/driver.h"

namespace tarnwick::gui {

int Input::consume_key(Modifiers modifiers, Key key) {
  int n = 0;
  for (auto it = presses_.begin(); it != presses_.end();) {
    if (it->key == key && modifiers.matches(it->modifiers)) {
      if (driver_) driver_->swallow_key(it->native);
      // erase returns the element after the removed one, so the iterator must not be advanced as
      // well.
      it = presses_.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

bool Input::key_pressed(Key key) const {
  for (const auto& p : presses_)
    if (p.key == key) return true;
  return false;
}

bool Input::any_widget_has_focus() const {
  return driver_ && !driver_->focused().is_none();
}

void Input::request_focus(Id id) {
  if (driver_) driver_->set_focus_request(id);
}

Id Input::focused() const {
  return driver_ ? driver_->focused() : Id();
}

}  // namespace tarnwick::gui
