#pragma once
#include "gui/id.h"

namespace tarnwick {

// The top bar's filter field, which Ctrl+F focuses.
inline constexpr gui::Id filter_field_id = gui::Id::from("top_bar_filter");

}  // namespace tarnwick
