#pragma once
#include <string>
#include <string_view>

namespace tarnwick {

// The command line that starts Explorer with the file selected: "explorer" and the one argument
// "/select," followed by the path, in double quotes when it holds a space or a tab. Kept in the
// header so the Windows platform layer can use it without linking this library.
inline std::string explorer_command_line(std::string_view path) {
  std::string argument = "/select,";
  argument += path;
  if (argument.find_first_of(" \t") != std::string::npos) argument = '"' + argument + '"';
  return "explorer " + argument;
}

}  // namespace tarnwick
