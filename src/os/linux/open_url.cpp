#include "os/open_url.h"

#include <thread>

#include "os/linux/spawn.h"

namespace tarnwick::os {

void open_url(const std::string& url) {
  // An address beginning with "-" would read as an option of xdg-open.
  if (url.empty() || url.front() == '-') return;
  std::thread([url] { run_program({"xdg-open", url}); }).detach();
}

}  // namespace tarnwick::os
