#pragma once
#include <cstdint>
#include <string_view>

namespace tarnwick::gui {

// The identity of a widget, panel, grid or popup. An Id made from a text is the same
// wherever it is used, so that one part of the window can refer to a widget drawn by another
// (focus by identity); derived Ids keep identities apart inside repeated pieces.
class Id {
 public:
  constexpr Id() = default;
  static constexpr Id from(std::string_view text) { return Id{hash(text, seed)}; }
  constexpr Id with(std::string_view text) const { return Id{hash(text, value_ ^ 0x9e3779b9u)}; }
  constexpr Id with(std::uint64_t n) const {
    std::uint32_t h = value_ ^ 0x85ebca6bu;
    for (int i = 0; i < 8; ++i) h = (h ^ static_cast<std::uint8_t>(n >> (8 * i))) * 16777619u;
    return Id{h == 0 ? 1 : h};
  }
  constexpr std::uint32_t value() const { return value_; }
  constexpr bool is_none() const { return value_ == 0; }
  friend constexpr bool operator==(Id, Id) = default;

 private:
  static constexpr std::uint32_t seed = 2166136261u;
  constexpr explicit Id(std::uint32_t v) : value_(v) {}
  static constexpr std::uint32_t hash(std::string_view text, std::uint32_t h) {
    for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h == 0 ? 1 : h;
  }
  std::uint32_t value_ = 0;
};

}  // namespace tarnwick::gui
