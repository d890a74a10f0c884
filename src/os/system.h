#pragma once
#include <cstdint>

namespace tarnwick::os {

// SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2). True when the
// awareness was set; callers ignore a failure. Linux: nothing to set, always true.
bool set_dpi_awareness();

// GetUserDefaultUILanguage: a language identifier whose low 10 bits are the primary language
// (7 German). Linux: the first non-empty of LC_ALL, LC_MESSAGES and LANG; "de" alone or
// followed by "_", "-", "." or "@" gives German (0x0407), anything else English (0x0409).
std::uint16_t user_ui_language_id();

inline constexpr std::uint16_t language_id_german = 0x0407;
inline constexpr std::uint16_t language_id_english = 0x0409;

// The process token's elevation: OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY), then
// GetTokenInformation(TokenElevation); false when either fails. Linux: effective uid 0.
bool is_elevated();

// Seconds of the local day (hours × 3600 + minutes × 60 + seconds), from GetLocalTime;
// Linux: localtime_r.
std::uint32_t local_time_seconds();

// Starts the program's own executable elevated with the one argument "--elevated".
// Windows: ShellExecuteW(no window, "runas", own path, "--elevated", no folder, SW_SHOWNORMAL),
// launched when the result is above 32. Linux: pkexec (from PATH) with the own executable and
// "--elevated", launched only once pkexec has handed over to the elevated copy.
// True when the copy was launched; false when the own path cannot be had, the user declined
// or the start failed.
bool restart_elevated();

}  // namespace tarnwick::os
