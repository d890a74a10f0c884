#pragma once
#include <string>

namespace tarnwick::os {

// Opens a web address in the user's browser without waiting for it. Windows: ShellExecuteW
// with the verb "open". Linux: xdg-open with the address as its one argument (no shell),
// waited for on a thread of its own so that it leaves no zombie. Failures are not reported.
void open_url(const std::string& url);

}  // namespace tarnwick::os
