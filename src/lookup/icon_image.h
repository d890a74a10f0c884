#pragma once
#include <cstdint>
#include <vector>

namespace tarnwick {

// RGBA pixels of one program icon, rows top-down.
struct IconImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  friend bool operator==(const IconImage&, const IconImage&) = default;
};

}  // namespace tarnwick
