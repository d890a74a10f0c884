#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// UTS #46 ToASCII, non-transitional, with the bidi and joiner checks but without the STD3,
// hyphen and DNS-length rules. Nothing on any error the checks that remain report.
std::optional<std::string> idna_to_ascii(std::string_view name);

}  // namespace tarnwick
