#pragma once
#include <windows.h>

namespace tarnwick::test {

// True inside Wine, whose ntdll exports its version. Tests use it to assert what Wine does
// where it differs from Windows.
inline bool under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace tarnwick::test
