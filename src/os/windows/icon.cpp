/*
 * Fetches the icon the shell shows for a file and returns its colour pixels. program_icon owns the
 * icon handle and the two bitmaps that GetIconInfo creates, and releases them whether or not the
 * pixels could be read.
 */
#include "os/icon.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "winsys/icon_pixels.h"

namespace tarnwick::os {

static_assert(sizeof(SHFILEINFOW) == 696);
static_assert(sizeof(BITMAP) == 32);

namespace {

bool is_handle(const void* h) {
  return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// The colour bitmap's pixels as 32-bit blue, green, red, alpha, rows top-down.
std::optional<ShellIcon> read_colour_bitmap(HBITMAP colour) {
  BITMAP bitmap{};
  // An icon without a colour bitmap arrives here with a null handle; the call then returns 0 and
  // there is no icon.
  if (!GetObjectW(colour, sizeof bitmap, &bitmap)) return std::nullopt;
  ShellIcon icon;
  icon.width = icon_side(bitmap.bmWidth);
  icon.height = icon_side(bitmap.bmHeight);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(icon.width);
  // A negative height asks for the top row first; a positive one would give the bottom row first.
  info.bmiHeader.biHeight = -LONG(icon.height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Four bytes per pixel need no row padding: 32 x 32 takes 4096 bytes.
  icon.bgra.assign(std::size_t(icon.width) * icon.height * 4, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, colour, 0, icon.height, icon.bgra.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines == 0) return std::nullopt;
  return icon;
}

}  // namespace

std::optional<ShellIcon> program_icon(const std::filesystem::path& file) {
  // The native form is already UTF-16 with its ending 0 unit.
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(file.c_str(), 0, &info, sizeof info, SHGFI_ICON)) return std::nullopt;
  if (!is_handle(info.hIcon)) return std::nullopt;

  std::optional<ShellIcon> icon;
  ICONINFO parts{};
  if (GetIconInfo(info.hIcon, &parts)) {
    icon = read_colour_bitmap(parts.hbmColor);
    if (is_handle(parts.hbmColor)) DeleteObject(parts.hbmColor);
    if (is_handle(parts.hbmMask)) DeleteObject(parts.hbmMask);
  }
  DestroyIcon(info.hIcon);
  return icon;
}

// The apartment belongs to the calling thread, so this must run on the thread that makes the shell
// calls, before them.
void enter_single_threaded_apartment() {
  (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

}  // namespace tarnwick::os
