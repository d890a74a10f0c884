#include "os/linux/elevated_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "os/linux/proc_files.h"

extern char** environ;

namespace tarnwick::os {

std::optional<pid_t> launch_and_await_handover(const std::string& launcher,
                                               const std::vector<std::string>& via,
                                               const std::vector<std::string>& program,
                                               std::chrono::milliseconds poll) {
  if (program.empty()) return std::nullopt;
  std::vector<char*> args;
  args.push_back(const_cast<char*>(launcher.c_str()));
  for (const auto& a : via) args.push_back(const_cast<char*>(a.c_str()));
  std::string expected;  // the kernel's form: every argument ended by a 0 byte
  for (const auto& a : program) {
    args.push_back(const_cast<char*>(a.c_str()));
    expected += a;
    expected += '\0';
  }
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  pid_t pid = -1;
  const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
                       posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return std::nullopt;

  // posix_spawnp returns once the launcher runs, so its own command line is what a first
  // look sees; the elevated copy shows as the same process with the program's command line.
  const std::string cmdline_file = "/proc/" + std::to_string(pid) + "/cmdline";
  for (;;) {
    int status = 0;
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return std::nullopt;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    std::string cmdline;
    if (procfs::read_file(cmdline_file, cmdline) && cmdline == expected) return pid;
    std::this_thread::sleep_for(poll);
  }
}

}  // namespace tarnwick::os
