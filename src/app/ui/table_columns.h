#pragma once
// The six columns of the connection table, declared once: the header's caption, the share of
// the width and which text a connection row shows in each.
#include <array>
#include <cstddef>
#include <cstdint>

#include "gui/geometry.h"

namespace tarnwick {

enum class Column : std::uint8_t { Destination, Address, Port, Location, Provider, LastSeen };

// What a connection row shows in a column.
enum class CellContent : std::uint8_t {
  HostName,         // DNS-cache name, else reverse name, after the state dot
  RemoteAddress,    // in the monospace font
  PortAndService,   // the port, then its service name when it fits whole
  CountryAndPlace,  // country badge, then the place
  Provider,
  LastSeen,  // state or age
};

struct ColumnSpec {
  Column column;
  const char* caption_de;
  const char* caption_en;
  float width;  // share of the table's width
  CellContent content;
};

inline constexpr std::size_t column_count = 6;

// In the order of the columns from left to right; the shares add up to 1.
inline constexpr std::array<ColumnSpec, column_count> table_columns{{
    {Column::Destination, "Programm / Ziel (DNS)", "Program / destination (DNS)", 0.27f,
     CellContent::HostName},
    {Column::Address, "IP-Adresse", "IP address", 0.17f, CellContent::RemoteAddress},
    {Column::Port, "Port", "Port", 0.10f, CellContent::PortAndService},
    {Column::Location, "Standort", "Location", 0.20f, CellContent::CountryAndPlace},
    {Column::Provider, "Anbieter", "Provider", 0.16f, CellContent::Provider},
    {Column::LastSeen, "Zuletzt", "Last seen", 0.10f, CellContent::LastSeen},
}};

constexpr std::size_t column_index(Column c) {
  return static_cast<std::size_t>(c);
}

// Each column at its own place, and the shares cover the width.
static_assert([] {
  float sum = 0;
  for (std::size_t k = 0; k < column_count; ++k) {
    if (column_index(table_columns[k].column) != k) return false;
    sum += table_columns[k].width;
  }
  return sum > 0.9999f && sum < 1.0001f;
}());

// The boundaries of the columns over a band: left(c) and right(c) of each column.
struct ColumnBounds {
  std::array<float, column_count + 1> x{};
  float left(Column c) const { return x[column_index(c)]; }
  float right(Column c) const { return x[column_index(c) + 1]; }
};

inline ColumnBounds column_bounds(float x0, float width) {
  ColumnBounds b;
  b.x[0] = x0;
  for (std::size_t k = 0; k < column_count; ++k)
    b.x[k + 1] = b.x[k] + table_columns[k].width * width;
  return b;
}

// The text cell of a column: 8 pt in from its left boundary, 6 pt in from its right one.
inline gui::Rect column_cell(const ColumnBounds& b, Column c, const gui::Rect& band) {
  return {{b.left(c) + 8, band.min.y}, {b.right(c) - 6, band.max.y}};
}

}  // namespace tarnwick
