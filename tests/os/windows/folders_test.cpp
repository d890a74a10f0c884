/*
 * Checks environment and folder lookups against the real process environment. A scoped guard saves
 * a variable, replaces or removes it, and puts the old state back when its scope ends. Each test
 * sets up guards first and then asks the code under test, so later tests see the environment as it
 * was.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "os/env.h"
#include "os/folders.h"

namespace tarnwick::os {
namespace {

// Sets or removes a variable of the process environment (not only the C runtime's copy).
class ScopedWideEnv {
 public:
  ScopedWideEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t buffer[32768];
    DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    // A length of 0 can mean an empty value or a missing variable; the last error tells the two
    // apart.
    if (n || GetLastError() != ERROR_ENVVAR_NOT_FOUND) old_ = std::wstring(buffer, n);
    SetEnvironmentVariableW(name, value);
  }
  ~ScopedWideEnv() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }
  ScopedWideEnv(const ScopedWideEnv&) = delete;
  ScopedWideEnv& operator=(const ScopedWideEnv&) = delete;

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive the guard;
  // string literals do.
  const wchar_t* name_;
  // Holds nothing when the variable did not exist, and the destructor then removes it instead of
  // setting it to empty.
  std::optional<std::wstring> old_;
};

TEST(Env, ValidTextOnly) {
  struct Case {
    const wchar_t* value;
    std::optional<std::string> expected;
  } cases[] = {
      {L"Wert \u2713", "Wert \u2713"},
      {L"", ""},
      {L"a\xD800z", std::nullopt},  // an unpaired surrogate is not text
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedWideEnv env(L"TARNWICK_TEST_VAR", c.value);
    EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), c.expected);
  }
  std::wstring long_value(5000, L'x');
  ScopedWideEnv env(L"TARNWICK_TEST_VAR", long_value.c_str());
  EXPECT_EQ(env_var("TARNWICK_TEST_VAR"), std::string(5000, 'x'));
}

TEST(Folders, DataFoldersFollowTheirVariables) {
  {
    ScopedWideEnv roaming(L"APPDATA", L"C:\\Users\\J\u00FCrgen\\AppData\\Roaming");
    ScopedWideEnv local(L"LOCALAPPDATA", L"D:\\Local");
    EXPECT_EQ(roaming_data_dir(),
              std::filesystem::path(L"C:\\Users\\J\u00FCrgen\\AppData\\Roaming"));
    EXPECT_EQ(local_data_dir(), std::filesystem::path(L"D:\\Local"));
  }
  ScopedWideEnv roaming(L"APPDATA", nullptr);
  // A low surrogate on its own is not valid UTF-16, so this folder must come back as missing, just
  // like the unset one.
  ScopedWideEnv local(L"LOCALAPPDATA", L"\xDC00");
  EXPECT_EQ(roaming_data_dir(), std::nullopt);
  EXPECT_EQ(local_data_dir(), std::nullopt);
}

TEST(Folders, TempDirIsTheSystemsAndNeverEmpty) {
  wchar_t buffer[MAX_PATH + 2];
  DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
  EXPECT_EQ(temp_dir(), std::filesystem::path(std::wstring(buffer, n)));
  EXPECT_FALSE(temp_dir().empty());
}

}  // namespace
}  // namespace tarnwick::os
