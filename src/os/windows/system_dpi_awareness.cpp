/*
 * Makes the process per-monitor DPI aware; false when Windows refuses.
 */
#include "os/system.h"

#include <windows.h>

namespace tarnwick::os {

bool set_dpi_awareness() {
  return SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;
}

}  // namespace tarnwick::os
