/*
 * Copies the argc argument strings into owned strings, byte for byte.
 */
#include "os/arguments.h"

namespace tarnwick::os {

std::vector<std::string> command_line(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tarnwick::os
