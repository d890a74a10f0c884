#pragma once
#include <cstdint>
#include <span>

namespace tarnwick::resources {

// The program icon, a 256 x 256 RGBA PNG built into the program.
std::span<const std::uint8_t> icon_png();

}  // namespace tarnwick::resources
