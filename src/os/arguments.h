#pragma once
#include <string>
#include <vector>

namespace tarnwick::os {

// The program's command line, its own path first. Linux: argv as given (bytes that are not
// UTF-8 stay as they are). Windows: CommandLineToArgvW(GetCommandLineW()) in UTF-8, every
// unpaired surrogate becoming U+FFFD; argv (in the ANSI code page) is not used.
std::vector<std::string> command_line(int argc, char** argv);

}  // namespace tarnwick::os
