#include "winsys/explorer_command.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Under the usual argument rules each quoted form is still one argument "/select,<path>".
TEST(ExplorerCommand, OneSelectArgumentWithBlankPathsQuoted) {
  struct Case {
    const char* path;
    const char* command;
  } cases[] = {
      {R"(C:\Windows\notepad.exe)", R"(explorer /select,C:\Windows\notepad.exe)"},
      {R"(C:\Program Files\Mozilla Firefox\firefox.exe)",
       R"(explorer /select,"C:\Program Files\Mozilla Firefox\firefox.exe")"},
      {"C:\\Tools\\tab\there.exe", "explorer /select,\"C:\\Tools\\tab\there.exe\""},
  };
  for (const auto& c : cases) EXPECT_EQ(explorer_command_line(c.path), c.command) << c.path;
}

}  // namespace
}  // namespace tarnwick
