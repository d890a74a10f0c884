/*
 * Lower-cases UTF-8 text through ICU, with one mapping object kept per thread.
 */
#include "base/case_mapping.h"

#include <unicode/ucasemap.h>

#include <memory>

namespace tarnwick {

namespace {

struct CaseMapDeleter {
  void operator()(UCaseMap* m) const { ucasemap_close(m); }
};

UCaseMap* case_map() {
  // Root locale mapping; one per thread since a UCaseMap is not shared safely.
  thread_local std::unique_ptr<UCaseMap, CaseMapDeleter> map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return std::unique_ptr<UCaseMap, CaseMapDeleter>(ucasemap_open("", 0, &status));
  }();
  // Null when ICU could not open the mapping; lower_case_mapping() then returns false.
  return map.get();
}

}  // namespace

bool lower_case_mapping(std::string_view text, std::string& out) {
  UCaseMap* map = case_map();
  out.resize(text.size() + text.size() / 2 + 8);
  for (int attempt = 0; map && attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToLower(map, out.data(), int32_t(out.size()), text.data(),
                                     int32_t(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU reports the full length needed, so the second attempt fits exactly. The
      // missing terminator is only a warning, which U_FAILURE does not count.
      out.resize(std::size_t(n));
      continue;
    }
    if (U_FAILURE(status)) break;
    out.resize(std::size_t(n));
    return true;
  }
  return false;
}

}  // namespace tarnwick
