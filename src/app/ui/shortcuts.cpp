#include "app/ui/shortcuts.h"

#include "app/ui/top_bar.h"

namespace tarnwick {

void handle_shortcuts(App& app, gui::Input& input) {
  using gui::Key;
  constexpr gui::Modifiers ctrl = gui::Modifiers::ctrl_held();
  constexpr gui::Modifiers plain = gui::Modifiers::none();

  if (input.consume_key(ctrl, Key::Num1) > 0) app.page = Page::Connections;

  const bool two = input.consume_key(ctrl, Key::Num2) > 0;
  const bool l = input.consume_key(ctrl, Key::L) > 0;  // taken even when Ctrl+2 acted
  if (two || l) {
    app.page = Page::Check;
    app.focus_check_input = true;
  }

  if (input.consume_key(ctrl, Key::F) > 0) {
    if (app.page == Page::Check)
      app.focus_check_input = true;
    else
      input.request_focus(filter_field_id);
  }

  // A typed blank reaches a focused text field as text, not as this key press.
  if (input.consume_key(plain, Key::Space) > 0 && app.page == Page::Connections &&
      !input.any_widget_has_focus())
    app.paused = !app.paused;

  if (input.consume_key(plain, Key::Escape) > 0 && app.page == Page::Connections) {
    if (app.selected)
      app.selected.reset();
    else
      app.filter.clear();
  }
}

}  // namespace tarnwick
