#include "os/icon.h"

namespace tarnwick::os {

// Linux has no COM; the icon lookup needs no per-thread set-up.
void enter_single_threaded_apartment() {}

}  // namespace tarnwick::os
