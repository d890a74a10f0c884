#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/ui/table_requests.h"
#include "base/ip_addr.h"
#include "gui/ui.h"

namespace tarnwick {

// The table of program groups and their connections, with its header, in the central panel.
void connection_table(App& app, gui::Ui& ui);

// The message of an empty table: nothing matches the filter, still reading, or nothing online.
void empty_table_text(std::uint64_t poll_count, std::string_view filter, gui::Ui& ui);

// The right-click menu of a group row.
void program_context_menu(const std::optional<std::filesystem::path>& path, TableRequests& requests,
                          gui::Ui& ui);
// The right-click menu of a connection row; `name` is the row's first DNS-cache name, else
// its reverse name.
void connection_context_menu(const IpAddr& ip, const std::optional<std::string>& name,
                             TableRequests& requests, gui::Ui& ui);

// Carries the frame's requests out, in the table's fixed order.
void carry_out(App& app, const TableRequests& requests, const gui::Context& ctx);

}  // namespace tarnwick
