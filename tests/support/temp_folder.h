#pragma once
#include <filesystem>

namespace tarnwick::test {

// A fresh, empty folder under the system's temporary folder, removed with everything in it
// at scope end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnwick::test
