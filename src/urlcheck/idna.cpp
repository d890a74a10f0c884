#include "urlcheck/idna.h"

#include <unicode/uidna.h>

#include <cstdint>
#include <limits>

namespace tarnwick {

namespace {

const UIDNA* converter() {
  // Immutable once opened and safe to share between threads. Never closed: check threads
  // may still convert while the process ends.
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* made = uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status);
    return U_SUCCESS(status) ? made : nullptr;
  }();
  return idna;
}

// ICU always checks hyphens and lengths; with CheckHyphens and VerifyDnsLength off these
// findings do not count.
constexpr std::uint32_t ignored_errors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

std::optional<std::string> idna_to_ascii(std::string_view name) {
  const UIDNA* idna = converter();
  if (!idna || name.size() > std::size_t(std::numeric_limits<int32_t>::max() / 4))
    return std::nullopt;
  std::string out(name.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t n = uidna_nameToASCII_UTF8(idna, name.data(), int32_t(name.size()), out.data(),
                                       int32_t(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(std::size_t(n));
      continue;
    }
    if (U_FAILURE(status) || (std::uint32_t(info.errors) & ~ignored_errors) != 0)
      return std::nullopt;
    out.resize(std::size_t(n));
    return out;
  }
  return std::nullopt;
}

}  // namespace tarnwick
