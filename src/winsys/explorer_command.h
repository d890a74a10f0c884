#pragma once
#include <string>
#include <string_view>

namespace tarnwick {

// The command line that starts Explorer with the file selected: "explorer" and the one argument
// "/select," followed by the path. A path holding a space or a tab goes in double quotes, after
// the comma: Explorer reads its raw command line and ignores a switch that sits inside the
// quotes, opening a default folder instead. Kept in the header so the Windows platform layer can
// use it without linking this library.
inline std::string explorer_command_line(std::string_view path) {
  std::string command = "explorer /select,";
  const bool quote = path.find_first_of(" \t") != std::string_view::npos;
  if (quote) command += '"';
  command += path;
  if (quote) command += '"';
  return command;
}

}  // namespace tarnwick
