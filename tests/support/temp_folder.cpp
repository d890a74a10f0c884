/*
 * Claims a folder by trying up to 100 generated names, and deletes the tree later with errors
 * ignored, since a destructor must not throw.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tarnwick::test {

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto name = "tarnwick-test-" + std::to_string(rd()) + "-" + std::to_string(counter++);
    std::error_code ec;
    // False also means the folder already existed, so a name in use is skipped and only a folder
    // created here is later deleted.
    if (std::filesystem::create_directory(base / name, ec)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary test folder under " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace tarnwick::test
