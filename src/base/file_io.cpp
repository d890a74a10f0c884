/*
 * Reads whole files up to a size limit and saves them through a temporary file that is renamed
 * into place. Both directions report file errors through the return value, using error_code
 * overloads and stream states instead of exceptions. The shorter save function only picks a unique
 * name and leaves the work to the longer one.
 */
#include "base/file_io.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

namespace tarnwick {
namespace fs = std::filesystem;

namespace {

// "<file name>.<process token>.<counter>.tmp": unique to the save within the process, and
// the token keeps processes apart.
std::string unique_temp_name(const fs::path& file) {
  static const std::uint64_t process_token = [] {
    std::random_device rd;
    return (std::uint64_t(rd()) << 32) ^ rd() ^
           std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  }();
  // Atomic, so saves running on several threads draw different numbers.
  static std::atomic<std::uint64_t> counter{0};
  // The longest suffix takes 1 + 16 + 1 + 20 + 4 characters and the terminator, 43 bytes.
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%016llx.%llu.tmp",
                static_cast<unsigned long long>(process_token),
                static_cast<unsigned long long>(counter.fetch_add(1)));
  return file.filename().string() + suffix;
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& file, std::uintmax_t limit) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  // The reported size only allows an early refusal and a reservation; if it can't be had, the loop
  // below still enforces the limit.
  if (const auto size = fs::file_size(file, ec); !ec) {
    if (size > limit) return std::nullopt;
    bytes.reserve(std::size_t(std::min<std::uintmax_t>(size, 16u << 20)));
  }
  // Read through the stream, not a buffer iterator: a read error then sets badbit instead of
  // throwing out of the buffer.
  char chunk[65536];
  // The last, partial chunk makes read fail but still has a count: 70000 bytes arrive as 65536 and
  // then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, std::size_t(in.gcount()));
    if (bytes.size() > limit) return std::nullopt;
  }
  // Reaching the end sets eofbit and failbit, so only badbit means a read error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool write_file_atomically(const fs::path& file, std::string_view bytes) {
  return write_file_atomically(file, bytes, unique_temp_name(file));
}

bool write_file_atomically(const fs::path& file, std::string_view bytes,
                           const std::string& temp_name) {
  std::error_code ec;
  // A bare file name has no folder to create.
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return false;
  }
  const fs::path temp = file.parent_path() / temp_name;
  bool written;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so a late write error, such as a full disk, shows in the state
    // read next.
    out.close();
    written = bool(out);
  }
  if (written) fs::rename(temp, file, ec);
  if (!written || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace tarnwick
