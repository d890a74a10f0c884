// The lower-case mapping of the Windows build without ICU, compiled into the base library.
// The system's linguistic mapping goes one UTF-16 unit to one; on top of it come the two rules
// of the full mapping that this cannot express: capital I with dot above becomes two
// characters, and a capital sigma at the end of a word becomes the final sigma.
#include "base/case_mapping.h"

#include <windows.h>

#include <vector>

#include "base/utf.h"

namespace tarnwick {

namespace {

constexpr char16_t capital_i_dot = 0x0130;
constexpr char16_t capital_sigma = 0x03A3;
constexpr char16_t small_sigma_final = 0x03C2;

// Characters skipped when looking for the letters around a sigma: marks, and the
// apostrophes, points and format characters that may sit inside a word.
bool is_case_ignorable(char16_t u, WORD type3) {
  if (type3 & (C3_NONSPACING | C3_DIACRITIC)) return true;
  switch (u) {
    case 0x0027:
    case 0x002E:
    case 0x003A:
    case 0x005E:
    case 0x0060:
    case 0x00A8:
    case 0x00AD:
    case 0x00AF:
    case 0x00B4:
    case 0x00B7:
    case 0x00B8:
    case 0x2018:
    case 0x2019:
    case 0x2024:
    case 0x2027:
      return true;
    default:
      return u >= 0x200B && u <= 0x200F;
  }
}

struct Classes {
  std::vector<WORD> type1, type3;
  bool cased(std::size_t i) const { return type1[i] & (C1_UPPER | C1_LOWER); }
};

// A sigma ends a word when a cased letter comes before it and none after it, skipping
// case-ignorable characters on both sides.
bool is_final_sigma(const std::u16string& units, const Classes& c, std::size_t at) {
  std::size_t i = at;
  bool before = false;
  while (i > 0) {
    --i;
    if (is_case_ignorable(units[i], c.type3[i])) continue;
    before = c.cased(i);
    break;
  }
  if (!before) return false;
  for (std::size_t k = at + 1; k < units.size(); ++k) {
    if (is_case_ignorable(units[k], c.type3[k])) continue;
    return !c.cased(k);
  }
  return true;
}

bool lower_run(std::string_view run, std::string& out) {
  std::u16string units = utf8_to_utf16z(run);
  units.pop_back();  // the ending 0 unit
  const int length = int(units.size());
  auto* source = reinterpret_cast<const wchar_t*>(units.c_str());
  std::u16string lower(units.size(), u'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, source,
                    length, reinterpret_cast<wchar_t*>(lower.data()), length, nullptr, nullptr,
                    0) != length)
    return false;
  Classes classes{std::vector<WORD>(units.size()), std::vector<WORD>(units.size())};
  if (!GetStringTypeW(CT_CTYPE1, source, length, classes.type1.data()) ||
      !GetStringTypeW(CT_CTYPE3, source, length, classes.type3.data()))
    return false;

  std::u16string mapped;
  mapped.reserve(lower.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i] == capital_i_dot) {
      mapped += u"i\u0307";
    } else if (units[i] == capital_sigma && is_final_sigma(units, classes, i)) {
      mapped += small_sigma_final;
    } else {
      mapped += lower[i];
    }
  }
  out += utf16_to_utf8(mapped);
  return true;
}

}  // namespace

bool lower_case_mapping(std::string_view text, std::string& out) {
  out.clear();
  std::size_t run_start = 0, i = 0;
  while (i < text.size()) {
    char32_t cp;
    std::size_t n = decode_utf8(text, i, cp);
    if (n) {
      i += n;
      continue;
    }
    // A byte that is not UTF-8 is kept as it is, between the mapped runs.
    if (i > run_start && !lower_run(text.substr(run_start, i - run_start), out)) return false;
    out += text[i];
    run_start = ++i;
  }
  return i == run_start || lower_run(text.substr(run_start), out);
}

}  // namespace tarnwick
