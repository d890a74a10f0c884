#include "app/app.h"
#include "app/ui/connection_table.h"
#include "app/ui/detail_panel.h"
#include "app/ui/palette.h"
#include "gui/panels.h"

namespace tarnwick {

void App::ui(gui::Root& root) {
  if (page == Page::Connections) detail_side_panel(*this, root);
  root.central_panel(gui::Frame{}.with_fill(palette::white),
                     [&](gui::Ui& ui) { connection_table(*this, ui); });
}

}  // namespace tarnwick
