/*
 * Gives the local time of day as seconds since midnight: 01:02:03 is 3723.
 */
#include "os/system.h"

#include <windows.h>

namespace tarnwick::os {

std::uint32_t local_time_seconds() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return std::uint32_t(now.wHour) * 3600 + std::uint32_t(now.wMinute) * 60 + now.wSecond;
}

}  // namespace tarnwick::os
