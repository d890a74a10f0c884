/*
 * Tests the texts built for display and the functions that copy single entries out of the lookup
 * cache. The text tests run tables of inputs against the exact wording, with fixed time points in
 * place of the clock, so the limits between units can be hit to the millisecond. The cache tests
 * fill a local LookupCache by hand and compare the copies with what was put in.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/cache_readers.h"
#include "app/display_texts.h"
#include "base/ui_language.h"

namespace tarnwick {
namespace {

using namespace std::chrono_literals;

// Switches the UI language for one scope.
class LanguageScope {
 public:
  // The old language is read in the initializer list, before the body sets the new one, so the
  // destructor can restore it even when a test leaves the scope early.
  explicit LanguageScope(UiLanguage lang) : old_(ui_language()) { set_ui_language(lang); }
  ~LanguageScope() { set_ui_language(old_); }

 private:
  UiLanguage old_;
};

TEST(DisplayTexts, AgoText) {
  struct Case {
    std::chrono::milliseconds age;
    const char* de;
    const char* en;
  } cases[] = {
      {0ms, "gerade eben", "just now"},        {1990ms, "gerade eben", "just now"},
      {-5000ms, "gerade eben", "just now"},  // in the future
      {2000ms, "vor 2 s", "2 s ago"},          {59900ms, "vor 59 s", "59 s ago"},
      {60000ms, "vor 1 min", "1 min ago"},     {119900ms, "vor 1 min", "1 min ago"},
      {3599000ms, "vor 59 min", "59 min ago"}, {3600000ms, "vor 1 h", "1 h ago"},
      {7199900ms, "vor 1 h", "1 h ago"},       {25h, "vor 25 h", "25 h ago"},
      {48h, "vor 48 h", "48 h ago"},
  };
  // Ages are cut down to the whole unit, not rounded: 1990 ms is still "just now", 59900 ms is 59
  // s and 119900 ms is 1 min. Hours are the largest unit, so two days read as 48 h.
  const TimePoint now = TimePoint{} + 100h;
  for (const auto& c : cases) {
    {
      // The inner block ends the German scope before the English one begins, so each restores the
      // language it found.
      LanguageScope de(UiLanguage::De);
      EXPECT_EQ(ago_text(now - c.age, now), c.de) << c.age.count();
    }
    LanguageScope en(UiLanguage::En);
    EXPECT_EQ(ago_text(now - c.age, now), c.en) << c.age.count();
  }
}

TEST(DisplayTexts, ClockText) {
  auto hms = [](int h, int m, int s) { return std::uint32_t(h * 3600 + m * 60 + s); };
  struct Case {
    std::uint32_t base_seconds;
    std::chrono::milliseconds offset;
    const char* want;
  } cases[] = {
      {hms(9, 5, 0), 0ms, "09:05:00"},     {hms(23, 59, 50), 15s, "00:00:05"},
      {hms(0, 0, 10), -20s, "23:59:50"},   {hms(12, 0, 0), -3500ms, "11:59:57"},
      {hms(12, 0, 0), 3500ms, "12:00:03"}, {hms(12, 0, 0), 72h + 1s, "12:00:01"},
      {hms(1, 0, 0), -50h, "23:00:00"},
  };
  const TimePoint base = TimePoint{} + 1000h;
  // The clock wraps at 86400 seconds both ways: 23:59:50 plus 15 s is second 86405 and shows
  // 00:00:05, and 01:00:00 minus 50 h is -49 h, which shows 23:00:00. Part seconds are dropped
  // towards zero, so -3500 ms counts as -3 s and gives 11:59:57.
  for (const auto& c : cases)
    EXPECT_EQ(clock_text(base, c.base_seconds, base + c.offset), c.want) << c.offset.count();
}

TEST(DisplayTexts, PlaceText) {
  struct Case {
    const char* city;
    const char* region;
    const char* country;
    const char* want;
  } cases[] = {
      {"Berlin", "Land Berlin", "Germany", "Berlin, Germany"},
      {"", "Bavaria", "Germany", "Bavaria, Germany"},
      {"", "", "Germany", "Germany"},
      {"Berlin", "Land Berlin", "", "Berlin"},
      {"", "Bavaria", "", "Bavaria"},
      {"", "", "", ""},
  };
  // The region stands in when the city is empty and is left out otherwise; the comma appears just
  // when there is a text on both sides of it.
  for (const auto& c : cases) {
    GeoInfo info;
    info.city = c.city;
    info.region = c.region;
    info.country = c.country;
    EXPECT_EQ(place_text(info), c.want) << c.city << "|" << c.region << "|" << c.country;
  }
}

TEST(CacheReaders, CopyOneEntry) {
  LookupCache cache;
  Connection conn;
  conn.remote_ip = IpAddr::v4(8, 8, 8, 8);

  // An address the cache has not seen reads as still pending, not as failed or nameless.
  HostNames none = names_for(cache, conn);
  EXPECT_TRUE(none.dns.empty());
  EXPECT_EQ(none.ptr, PtrState{ptr_state::Pending{}});
  EXPECT_EQ(geo_for(cache, conn.remote_ip), GeoState{geo_state::Pending{}});

  GeoInfo info;
  info.country_code = "US";
  cache.dns[conn.remote_ip] = {"dns.google", "dns.example"};
  cache.ptr[conn.remote_ip] = ptr_state::Name{"dns.google"};
  cache.geo[conn.remote_ip] = geo_state::Found{info};
  cache.geo[IpAddr::v4(1, 1, 1, 1)] = geo_state::Failed{"boom"};

  HostNames names = names_for(cache, conn);
  EXPECT_EQ(names.dns, (std::vector<std::string>{"dns.google", "dns.example"}));
  EXPECT_EQ(names.ptr, PtrState{ptr_state::Name{"dns.google"}});
  EXPECT_EQ(geo_for(cache, conn.remote_ip), GeoState{geo_state::Found{info}});
  EXPECT_EQ(geo_for(cache, IpAddr::v4(1, 1, 1, 1)), GeoState{geo_state::Failed{"boom"}});
}

// The frame reads a location every frame for every shown row: a text of megabytes from the
// service is copied only as far as a window can show it, and never cut inside a character.
TEST(CacheReaders, LocationTextsAreCopiedAsFarAsTheyCanShow) {
  LookupCache cache;
  const IpAddr ip = IpAddr::v4(192, 0, 2, 7);
  GeoInfo info;
  // The limit falls in the middle of the two-byte character: its first byte would be the last to
  // fit. The copy therefore ends one byte short of geo_text_shown, while the plain run of x below
  // fills it exactly.
  info.city = std::string(geo_text_shown - 1, 'a') + "\u00e4" + std::string(9 << 20, 'b');
  info.isp = std::string(9 << 20, 'x');
  info.country = "Deutschland";
  info.lat = 50.1;
  info.hosting = true;
  cache.geo[ip] = geo_state::Found{info};
  const GeoState copy = geo_for(cache, ip);
  const GeoInfo& g = std::get<geo_state::Found>(copy).info;
  EXPECT_EQ(g.city, std::string(geo_text_shown - 1, 'a'));  // the two-byte character left out
  EXPECT_EQ(g.isp, std::string(geo_text_shown, 'x'));
  EXPECT_EQ(g.country, "Deutschland");
  EXPECT_EQ(g.lat, 50.1);
  EXPECT_TRUE(g.hosting);
  // The cache keeps what the service sent.
  EXPECT_EQ(std::get<geo_state::Found>(cache.geo[ip]).info, info);
}

}  // namespace
}  // namespace tarnwick
