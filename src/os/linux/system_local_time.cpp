#include <algorithm>
#include <ctime>

#include "os/system.h"

namespace tarnwick::os {

std::uint32_t local_time_seconds() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (!localtime_r(&now, &parts)) return 0;
  // A leap second counts as the last second of its minute, so the day never reaches 86400.
  return std::uint32_t(parts.tm_hour * 3600 + parts.tm_min * 60 + std::min(parts.tm_sec, 59));
}

}  // namespace tarnwick::os
