/*
 * Supplies the plain value types of the interface's geometry and paint, with constexpr helpers
 * that return new values and leave their operands unchanged. Rectangles are kept as two corners
 * rather than a corner and a size, so the set operations are a min or max per edge. No helper
 * repairs a rectangle whose corners have crossed; such a result stands for "empty" and is
 * recognised with is_positive. Margins turn an outer rectangle into an inner one and back.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarnwick::gui {

inline constexpr float infinity = std::numeric_limits<float>::infinity();

// A position or a size in points (logical pixels).
struct Vec2 {
  float x = 0;
  float y = 0;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  // Takes the larger value on each axis separately: (3, 9) at least (5, 4) gives (5, 9).
  constexpr Vec2 at_least(Vec2 o) const { return {std::max(x, o.x), std::max(y, o.y)}; }
};

// An axis-aligned rectangle; min is the top-left corner.
struct Rect {
  Vec2 min;
  Vec2 max;

  static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
  static constexpr Rect from_center_size(Vec2 c, Vec2 size) { return {c - size / 2, c + size / 2}; }
  constexpr float width() const { return max.x - min.x; }
  constexpr float height() const { return max.y - min.y; }
  constexpr Vec2 size() const { return max - min; }
  constexpr Vec2 center() const { return (min + max) / 2; }
  constexpr Vec2 right_top() const { return {max.x, min.y}; }
  constexpr Vec2 left_bottom() const { return {min.x, max.y}; }
  // The right and bottom edges are excluded, so of two rectangles that share an edge only one
  // contains a point on it. A rectangle of zero width or height contains nothing.
  constexpr bool contains(Vec2 p) const {
    return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
  }
  constexpr bool is_positive() const { return max.x > min.x && max.y > min.y; }
  constexpr Rect expand(float d) const { return {{min.x - d, min.y - d}, {max.x + d, max.y + d}}; }
  // Shrinking by more than half a side crosses the corners: x from 0 to 10 shrunk by 6 becomes 6
  // to 4, a width of -2.
  constexpr Rect shrink(float d) const { return expand(-d); }
  // Rectangles that don't overlap give crossed corners, not a zero rectangle: x ranges 0 to 4 and
  // 6 to 9 give min 6 and max 4. Test the result with is_positive before using its size.
  constexpr Rect intersect(const Rect& o) const {
    return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
            {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  }
  // Covers both rectangles and the gap between them. A default Rect is a point at the origin, not
  // a neutral start, so joining with one pulls the origin in.
  constexpr Rect union_with(const Rect& o) const {
    return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
            {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Space inside or around a frame, per side.
struct Margin {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  static constexpr Margin same(float m) { return {m, m, m, m}; }
  // The fields run left, right, top, bottom, so x fills the first two and y the last two.
  static constexpr Margin symmetric(float x, float y) { return {x, x, y, y}; }
  constexpr Vec2 sum() const { return {left + right, top + bottom}; }
  constexpr Rect shrink(const Rect& r) const {
    return {{r.min.x + left, r.min.y + top}, {r.max.x - right, r.max.y - bottom}};
  }
  constexpr Rect expand(const Rect& r) const {
    return {{r.min.x - left, r.min.y - top}, {r.max.x + right, r.max.y + bottom}};
  }
  friend constexpr bool operator==(const Margin&, const Margin&) = default;
};

// An 8-bit sRGB colour with straight alpha.
struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;

  // 0xrrggbb, opaque.
  static constexpr Color hex(std::uint32_t rgb) {
    // Each cast keeps the low 8 bits after the shift: 0x336699 gives 0x33, 0x66 and 0x99. Bits
    // above the lowest 24 are dropped.
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
  }
  static constexpr Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    return {r, g, b, a};
  }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 255}; }
  static constexpr Color white() { return {255, 255, 255, 255}; }
  constexpr Color with_alpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  constexpr bool is_transparent() const { return a == 0; }
  friend constexpr bool operator==(Color, Color) = default;
};

// A line: width in points and colour. Width 0 draws nothing.
struct Stroke {
  float width = 0;
  Color color;

  static constexpr Stroke none() { return {}; }
  // A fully transparent colour counts as no line whatever the width, and so does a negative width.
  constexpr bool is_none() const { return width <= 0 || color.is_transparent(); }
  friend constexpr bool operator==(const Stroke&, const Stroke&) = default;
};

}  // namespace tarnwick::gui
