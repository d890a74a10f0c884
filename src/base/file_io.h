#pragma once
// Whole files: read in one go, written in one step.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// The whole file when it is a regular file (a link to one is fine) of at most `limit` bytes.
// Nothing when it cannot be read, is something else (a folder, a FIFO that would block, a
// device that never ends) or holds more than `limit` bytes, also when it grows past the limit
// while it is read.
std::optional<std::string> read_whole_file(
    const std::filesystem::path& file,
    std::uintmax_t limit = std::numeric_limits<std::uintmax_t>::max());

// Replaces the file's content in one step: the bytes go into a temporary file beside it, whose
// name is unique to this save, and that file is renamed over the old one. Readers see the old
// or the new content, and several processes saving at once never rename a mixture into place.
// Creates the folder. False when the folder, the temporary file or the rename failed; the old
// file is then unchanged and no temporary file is left.
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes);
// The same through a temporary file of the given name in the file's folder (for tests).
bool write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                           const std::string& temp_name);

}  // namespace tarnwick
