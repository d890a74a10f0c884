#pragma once
#include <cstddef>
#include <vector>

#include "app/app.h"
#include "app/ui/table_requests.h"
#include "gui/ui.h"

namespace tarnwick {

inline constexpr float table_row_height = 28;

// Paints rows [first, end) of the table one under the other and turns clicks on them into
// requests.
void paint_connection_rows(const std::vector<TableRow>& rows, const App& app, std::size_t first,
                           std::size_t end, gui::Ui& ui, TableRequests& requests);

}  // namespace tarnwick
