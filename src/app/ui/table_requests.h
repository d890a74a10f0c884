#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwick {

// What the user asked for while the table's rows were drawn; carried out after the rows, so
// the application record never changes under rows that read it. A later request of one kind
// replaces an earlier one.
struct TableRequests {
  std::optional<std::size_t> toggle_group;       // process index
  std::optional<std::size_t> select_connection;  // connection index
  std::optional<std::string> copy_text;
  std::optional<std::filesystem::path> open_location;
  std::optional<std::string> check_address;
};

}  // namespace tarnwick
