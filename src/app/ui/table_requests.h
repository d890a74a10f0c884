#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/geometry.h"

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

// The boundaries x0 … x6 of the table's six columns over a band.
using ColumnBounds = std::array<float, 7>;

inline ColumnBounds column_bounds(float x0, float width) {
  constexpr std::array<float, 6> fractions{0.27f, 0.17f, 0.10f, 0.20f, 0.16f, 0.10f};
  ColumnBounds x{};
  x[0] = x0;
  for (std::size_t k = 0; k < fractions.size(); ++k) x[k + 1] = x[k] + fractions[k] * width;
  return x;
}

// The text cell of column k: 8 pt in from its left boundary, 6 pt in from its right one.
inline gui::Rect column_cell(const ColumnBounds& x, std::size_t k, const gui::Rect& band) {
  return {{x[k] + 8, band.min.y}, {x[k + 1] - 6, band.max.y}};
}

}  // namespace tarnwick
