#include <cstdio>
#include <cstdlib>

#include "app/menu_services.h"
#include "os/system.h"

namespace tarnwick {

void restart_as_administrator() {
  if (!os::restart_elevated()) return;  // declined or failed: the program goes on as before
  // The elevated copy has taken over; end without dropping the application record, as the
  // window's normal end does (workers may still be running).
  std::fflush(stdout);
  std::fflush(stderr);
  std::quick_exit(0);
}

}  // namespace tarnwick
