#pragma once
// The whole window over a made-up monitor and lookup cache, for the top bar and its menus: the
// lookup queues are kept so that a test sees what was asked for, and the restart and the
// system's language are fakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "gui/glyphs.h"
#include "table_fixture.h"

namespace tarnwick::test {

class BarFixture : public TableFixture {
 protected:
  BarFixture() {
    whole_window = true;
    auto [ptr_tx, ptr_rx] = make_channel<IpAddr>();
    auto [geo_tx, geo_rx] = make_channel<IpAddr>();
    app.lookups.ptr_tx = std::move(ptr_tx);
    app.lookups.geo_tx = std::move(geo_tx);
    ptr_queue = std::move(ptr_rx);
    geo_queue = std::move(geo_rx);
    app.lookups.geo_online = std::make_shared<std::atomic<bool>>(true);
    app.menu_services.restart_as_administrator = [this] { ++restarts; };
    app.menu_services.system_language_id = [this] { return system_language_id; };
  }

  // The bottom of the top bar: its row of framed tabs (32) between margins of 7.
  static constexpr float bar_bottom = 46;

  // The drawn text containing `part`: in the top bar, or below it (menus, the pages).
  std::optional<gui::DrawnItem> in_bar(std::string_view part) const {
    for (const auto& d : harness.find_texts(part))
      if (d.rect.max.y <= bar_bottom) return d;
    return std::nullopt;
  }
  std::optional<gui::DrawnItem> below_bar(std::string_view part) const {
    for (const auto& d : harness.find_texts(part))
      if (d.rect.min.y >= bar_bottom - 8) return d;
    return std::nullopt;
  }
  // The smallest drawn rectangle of `kind` around the item: the button a text sits on.
  std::optional<gui::DrawnItem> around(const gui::DrawnItem& item) const {
    std::optional<gui::DrawnItem> best;
    for (const auto& d : harness.drawn()) {
      if (d.kind != gui::DrawnItem::Kind::Rect || !d.rect.contains(item.rect.center())) continue;
      if (d.rect.width() > 400) continue;  // panels and popups
      if (!best || d.rect.width() * d.rect.height() < best->rect.width() * best->rect.height())
        best = d;
    }
    return best;
  }
  // Every rectangle around the item, whatever its size: fills and strokes of its button.
  std::vector<gui::DrawnItem> rects_around(const gui::DrawnItem& item) const {
    std::vector<gui::DrawnItem> out;
    for (const auto& d : harness.drawn())
      if (d.kind == gui::DrawnItem::Kind::Rect && d.rect.contains(item.rect.center()) &&
          d.rect.width() < 400)
        out.push_back(d);
    return out;
  }

  // Clicks the item and draws until the input is used up, then frames without input, so that
  // the next click is not taken for the second of a double click.
  void click_at(gui::Vec2 at) {
    harness.click(at);
    run();
    for (int i = 0; i < 40; ++i) frame();
  }
  void click_in_bar(std::string_view part) {
    const auto item = in_bar(part);
    ASSERT_TRUE(item) << "nothing in the bar reads \"" << part << "\"";
    click_at(item->rect.center());
  }
  void open_menu() {
    frame();
    if (below_bar(tr("Über Tarnwick", "About Tarnwick"))) return;
    click_in_bar(glyph::menu);
  }
  bool menu_open() const { return below_bar(tr("Über Tarnwick", "About Tarnwick")).has_value(); }
  // Clicks an entry of the open main menu.
  void click_entry(std::string_view part) {
    const auto item = below_bar(part);
    ASSERT_TRUE(item) << "no menu entry \"" << part << "\"";
    click_at(item->rect.center());
  }
  // Opens the language submenu of the main menu (the pointer rests on its entry).
  void open_language_menu() {
    open_menu();
    const auto entry = below_bar(tr("Sprache", "Language"));
    ASSERT_TRUE(entry) << "no language entry";
    harness.move_pointer(entry->rect.center());
    run();
  }
  void choose_language(std::string_view part) {
    open_language_menu();
    const auto entries = harness.find_texts(part);
    ASSERT_FALSE(entries.empty()) << "no language entry \"" << part << "\"";
    click_at(entries.back().rect.center());  // the submenu is drawn last
  }

  // What the lookup queues received since the last call, in order.
  static std::vector<IpAddr> drain(const Receiver<IpAddr>& queue) {
    std::vector<IpAddr> out;
    while (auto ip = queue.try_recv()) out.push_back(*ip);
    return out;
  }
  std::optional<GeoState> geo_of(const IpAddr& ip) {
    std::lock_guard lock(app.lookups.cache->mutex);
    auto it = app.lookups.cache->geo.find(ip);
    if (it == app.lookups.cache->geo.end()) return std::nullopt;
    return it->second;
  }

  Receiver<IpAddr> ptr_queue;
  Receiver<IpAddr> geo_queue;
  int restarts = 0;
  std::uint16_t system_language_id = 0x0409;
};

}  // namespace tarnwick::test
