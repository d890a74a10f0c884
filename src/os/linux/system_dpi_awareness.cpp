#include "os/system.h"

namespace tarnwick::os {

// The toolkit reads the display scale itself; there is no process-wide switch.
bool set_dpi_awareness() {
  return true;
}

}  // namespace tarnwick::os
