#pragma once
#include "app/app.h"
#include "app/ui/status_counts.h"
#include "gui/ui.h"

namespace tarnwick {

// The bottom panel's content: its region laid out from the right, items centred vertically.
void status_panel(App& app, const StatusCounts& counts, gui::Ui& ui);

// From the right edge: the location switch, the hint at missing admin rights while not
// elevated, then the rest of the row for the state mark and the counts.
void status_bar(App& app, const StatusCounts& counts, gui::Ui& ui);

// The live dot or the paused mark, then "3 programs online · 12 active destinations · …".
void status_texts(bool paused, const StatusCounts& counts, gui::Ui& ui);

// Turns the online location lookup on or off and asks again for every connection's address,
// so that the new state reaches the ones without a location.
void switch_geo_online(App& app);

}  // namespace tarnwick
