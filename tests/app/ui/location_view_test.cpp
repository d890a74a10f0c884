/*
 * Draws the location section for an address alone in an empty panel and checks which rows, or
 * which single line, each lookup state gives. show() wraps a state in a view and steps the
 * headless harness once, after which the tests read the drawn texts in drawing order or search for
 * one. The interface language lives outside the fixture, so it is set to English before each test
 * and put back afterwards. The coordinate text and the map address are also checked directly,
 * without drawing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ui/location_view.h"
#include "base/ui_language.h"
#include "gui/headless.h"
#include "gui/palette.h"

namespace tarnwick {
namespace {

// Provider and organization are equal here, so the section shows no organization row until a test
// changes one of them.
GeoInfo munich() {
  GeoInfo info;
  info.country = "Germany";
  info.country_code = "DE";
  info.region = "Bavaria";
  info.city = "Munich";
  info.isp = "Example Access";
  info.org = "Example Access";
  info.as = "AS64500 Example";
  info.lat = 48.1372;
  info.lon = 11.5761;
  return info;
}

class LocationView : public ::testing::Test {
 protected:
  LocationView() { set_ui_language(UiLanguage::En); }
  ~LocationView() override { set_ui_language(old_language); }

  void show(const GeoState& state) {
    // The state is captured by value because the view outlives this call: the map link test runs
    // it again after show() has returned.
    view = [this, state](gui::Root& root) {
      root.central_panel(gui::Frame{}, [&](gui::Ui& ui) { geo_section(ui, state, "geo_detail"); });
    };
    harness.step(view);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& item : harness.drawn())
      if (item.kind == gui::DrawnItem::Kind::Text) out.push_back(item.text);
    return out;
  }

  // Members are initialised before the constructor's body runs, so this holds the language from
  // before the switch to English.
  const UiLanguage old_language = ui_language();
  gui::HeadlessHarness harness;
  std::function<void(gui::Root&)> view;
};

TEST_F(LocationView, FoundRowsInOrder) {
  GeoInfo info = munich();
  info.org = "Example Hosting";
  info.hosting = true;
  show(geo_state::Found{info});
  const std::vector<std::string> expected = {"Country",        "Germany (DE)",
                                             "Region",         "Bavaria",
                                             "City",           "Munich",
                                             "Provider (ISP)", "Example Access",
                                             "Organization",   "Example Hosting",
                                             "Network (AS)",   "AS64500 Example",
                                             "Type",           "Data center / hosting",
                                             "Coordinates",    "48.1372, 11.5761"};
  // Eight label and value pairs make 16 texts, and the map link is the 17th. The size is asserted
  // first because resize() would otherwise fill a short list with empty strings. Texts after the
  // link are not compared.
  auto drawn = texts();
  ASSERT_GE(drawn.size(), expected.size() + 1);
  drawn.resize(expected.size() + 1);
  EXPECT_TRUE(drawn.back().ends_with("Map")) << drawn.back();
  drawn.pop_back();
  EXPECT_EQ(drawn, expected);
}

TEST_F(LocationView, RowsLeftOutWhenEmptyOrEqualToProvider) {
  GeoInfo info = munich();  // organisation equals the provider
  info.region.clear();
  info.country_code.clear();
  show(geo_state::Found{info});
  EXPECT_TRUE(harness.find_text("Provider (ISP)"));
  EXPECT_FALSE(harness.find_text("Organization"));
  EXPECT_FALSE(harness.find_text("Region"));
  EXPECT_TRUE(harness.find_text("Germany"));
  EXPECT_FALSE(harness.find_text("(DE)"));
  EXPECT_TRUE(harness.find_text("Access network (home/business/mobile)"));

  // With the provider empty, the unchanged organization no longer equals it, so its row comes back
  // while the provider's row goes.
  info.isp.clear();
  info.country.clear();
  show(geo_state::Found{info});
  EXPECT_TRUE(harness.find_text("Organization"));
  EXPECT_FALSE(harness.find_text("Provider (ISP)"));
  EXPECT_TRUE(harness.find_text("Country"));  // never left out, even with an empty value
}

TEST_F(LocationView, CoordinatesAndMapLink) {
  GeoInfo info = munich();
  EXPECT_EQ(coordinates_text(info), "48.1372, 11.5761");
  EXPECT_EQ(map_url(info),
            "https://www.openstreetmap.org/?mlat=48.1372&mlon=11.5761#map=10/48.1372/11.5761");
  // Both values are rounded to four decimals: -33.86882 gives -33.8688 and 151.20929 gives
  // 151.2093.
  info.lat = -33.86882;
  info.lon = 151.20929;
  EXPECT_EQ(coordinates_text(info), "-33.8688, 151.2093");
  EXPECT_EQ(map_url(info),
            "https://www.openstreetmap.org/?mlat=-33.8688&mlon=151.2093#map=10/-33.8688/151.2093");
  // Zero is a valid latitude and is written out in full, not treated as missing.
  info.lat = 0;
  info.lon = -0.5;
  EXPECT_EQ(coordinates_text(info), "0.0000, -0.5000");

  // A click on the link hands the address to the open-URL command.
  show(geo_state::Found{munich()});
  const auto link = harness.find_text("Map");
  ASSERT_TRUE(link);
  harness.click(link->rect.center());
  // The click takes effect when the same view is run again; the opened address is recorded during
  // that run.
  harness.run(view);
  EXPECT_EQ(harness.recorded_urls(),
            std::vector<std::string>{
                "https://www.openstreetmap.org/?mlat=48.1372&mlon=11.5761#map=10/48.1372/11.5761"});
}

struct LineCase {
  GeoState state;
  const char* en;
  const char* de;
};

TEST_F(LocationView, OneLineStates) {
  // A failure without a reason gets no brackets, one with a reason shows it inside them. The
  // searches can match part of a text, so the whole line is compared as well.
  const std::vector<LineCase> cases = {
      {geo_state::Local{}, "Address in the local network – no internet location.",
       "Adresse im lokalen Netz – kein Standort im Internet."},
      {geo_state::Failed{}, "Location not available", "Standort nicht verfügbar"},
      {geo_state::Failed{"HTTP 503"}, "Location not available (HTTP 503)",
       "Standort nicht verfügbar (HTTP 503)"},
      {geo_state::Off{}, "Location lookup is turned off (menu).",
       "Standortabfrage ist ausgeschaltet (Menü)."},
      {geo_state::Pending{}, "Looking up location …", "Standort wird nachgeschlagen …"},
  };
  for (const auto& c : cases) {
    set_ui_language(UiLanguage::En);
    show(c.state);
    auto item = harness.find_text(c.en);
    ASSERT_TRUE(item) << c.en;
    EXPECT_EQ(item->text, c.en);
    EXPECT_EQ(item->color, palette::grey_text);
    set_ui_language(UiLanguage::De);
    show(c.state);
    item = harness.find_text(c.de);
    ASSERT_TRUE(item) << c.de;
    EXPECT_EQ(item->text, c.de);
  }
}

}  // namespace
}  // namespace tarnwick
