/*
 * Turns time points and locations into display text. The shorter overloads supply the current time
 * or the record's clock base to the full ones.
 */
#include "app/display_texts.h"

#include <chrono>
#include <cstdio>

#include "app/app.h"
#include "base/ui_language.h"

namespace tarnwick {

std::string ago_text(TimePoint t, TimePoint now) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  // A time point after now counts as zero seconds and reads as "just now". Larger units are cut,
  // not rounded: 3599 s gives 59 min and 7199 s gives 1 h.
  const long long s = now > t ? duration_cast<seconds>(now - t).count() : 0;
  if (s < 2) return tr("gerade eben", "just now");
  std::string amount;
  if (s < 60)
    amount = std::to_string(s) + " s";
  else if (s < 3600)
    amount = std::to_string(s / 60) + " min";
  else
    amount = std::to_string(s / 3600) + " h";
  return ui_is_english() ? amount + " ago" : "vor " + amount;
}

std::string ago_text(TimePoint t) {
  return ago_text(t, std::chrono::steady_clock::now());
}

std::string clock_text(TimePoint clock_base, std::uint32_t clock_base_seconds, TimePoint t) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  // Whole seconds, truncated toward zero on either side of the base.
  const long long d = t >= clock_base ? duration_cast<seconds>(t - clock_base).count()
                                      : -duration_cast<seconds>(clock_base - t).count();
  // The remainder keeps the sign of the sum, so times before the base's midnight need a day added:
  // base 10 with d = -20 gives -10, then 86390, shown as 23:59:50.
  long long v = (static_cast<long long>(clock_base_seconds) + d) % 86400;
  if (v < 0) v += 86400;
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", v / 3600, v / 60 % 60, v % 60);
  return text;
}

std::string clock_text(const App& app, TimePoint t) {
  return clock_text(app.clock_base, app.clock_base_seconds, t);
}

std::string place_text(const GeoInfo& info) {
  std::string out = !info.city.empty() ? info.city : info.region;
  if (!info.country.empty()) {
    if (!out.empty()) out += ", ";
    out += info.country;
  }
  return out;
}

}  // namespace tarnwick
